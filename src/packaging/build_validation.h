#pragma once

#include "app/json_file_form.h"
#include "platform/os_family.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The pure pieces of Build Program: the command line, the own-source guard, the validation of what
// the build left behind, and the texts and history rows made of it.

// True when the file name names the editor itself, or the editor text's first 79 lines carry its
// marker phrase.
bool looks_like_tovi_source(const QString& file_path, const QString& editor_text);

struct BuildCommandInput {
    QStringList pyinstaller_command;
    QString name;
    QString dist;
    QString work;
    QString specpath; // where PyInstaller writes its .spec file
    bool windowed = false;
    bool one_file = false;
    bool own_source = false;
    QString assets_dir;
    OsFamily os = host_os_family();
    QString project_file;
    QStringList option_arguments; // from the project's stored build options, before the script
    QString runtime_hook;         // the crash report step; empty: none
};

// One argument per item, spaces and all; the icon and data arguments only for the own source.
QStringList build_command_line(const BuildCommandInput& input);

struct ValidationCheck {
    QString label;
    bool holds = false;
    QString detail;
};

struct BuildValidation {
    bool passed = false;
    QList<ValidationCheck> checks;
    QString exe_path;
};

BuildValidation validate_built_program(const QString& build_folder, const QString& dist_folder,
                                       const QString& project_name, int return_code, OsFamily os);

// "12,345,678": groups of three digits.
QString grouped_number(qint64 value);

// "PASS: {label} — {detail}" per check, each ending in a line feed.
QString validation_check_lines(const BuildValidation& validation);
// The labels of the checks that do not hold, joined by ", ".
QString failed_check_labels(const BuildValidation& validation);

// `size_summary`, when there is one, comes before the program's path.
QString build_success_summary_text(const BuildValidation& validation, const QString& project_file,
                                   double elapsed_seconds, int total_lines, int code_lines,
                                   const QString& size_summary = {});

// Appends a detailed build row and keeps the last 100.
void append_detailed_build_row(Json& history, const QString& project_key, const QString& project_file,
                               int total_lines, int code_lines, double elapsed_seconds, bool success,
                               const std::optional<BuildValidation>& validation, const QDateTime& now);
