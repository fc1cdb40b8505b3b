#pragma once

#include <QList>
#include <QString>

// A built-in example: its name ("Category / Title") and where its script is kept among the
// program's resources.
struct ExampleProject {
    QString name;
    QString resource;
};

// In the order of the Examples menu.
inline const QList<ExampleProject> EXAMPLE_PROJECTS = {
    {QStringLiteral("Finance / Gold & Silver Yahoo Finance"),
     QStringLiteral(":/examples/gold_silver_yahoo_finance.py")},
    {QStringLiteral("Data / Simple CSV Analysis"), QStringLiteral(":/examples/simple_csv_analysis.py")},
    {QStringLiteral("Web / Simple Page Scanner"), QStringLiteral(":/examples/simple_page_scanner.py")},
};

// The complete script of a built-in example; empty for an unknown name.
QString example_source(const QString& name);

#include "platform/os_family.h"

#include <QStringList>

// The example's file name: every run of characters other than ASCII letters, digits, "_", ".", " "
// and "-" becomes one "_", trimmed, "example" when nothing is left, then ".py".
QString example_file_name(const QString& name);

// The built-in example a file is, by its file name alone (any letter case on Windows), or by one of
// the Page Scanner's older names; empty when none.
QString built_in_example_for_path(const QString& path, OsFamily os);

// The ".py" files (any case) under the examples folder: each folder's files sorted by name without
// regard to case, then its sub-folders; "__pycache__" folders skipped. None when it does not exist.
QStringList discover_local_examples(const QString& examples_dir);

// The recent files that still exist inside the examples folder, the first five in list order.
QStringList last_used_examples(const QStringList& recent_files, const QString& examples_dir);

// A built-in text as it is written to disk: trailing white space removed, one final newline, the
// system's line ends.
QString example_text_for_disk(const QString& text, OsFamily os);
