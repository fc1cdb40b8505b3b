#pragma once

#include <QString>

// The operating system the workbench behaves as. It is a value rather than a compile-time test so
// that the Windows flows (py.exe, .exe names, ProgramFiles search, the Task Scheduler) run on any host.
enum class OsFamily { windows, macos, linux_other };

OsFamily host_os_family();

// The platform's text line end: CR LF on Windows, LF elsewhere.
QString text_line_end(OsFamily os);

// Converts LF line ends of text written by the program to the platform's line ends.
QString with_platform_line_ends(const QString& text, OsFamily os);
