#pragma once

class BackgroundOperations;
class DependencyTools;
class ErrorAssistance;
class ConsoleView;
class EditorDocument;
class TestProgram;
class Workbench;

// Joins Test Program's runtime errors to the error panel: the error is recorded at the script's line,
// and an import that failed gets its way out there and in the console: the package to install, after
// which the script runs again, or the search on the package source, or why no package helps.
void join_runtime_errors(Workbench& workbench, ConsoleView& console, EditorDocument& document,
                         TestProgram& run, DependencyTools& dependencies, ErrorAssistance& errors,
                         BackgroundOperations& operations);
