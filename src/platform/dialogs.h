#pragma once

#include <QString>
#include <QStringList>

#include <optional>

enum class YesNoCancel { yes, no, cancel };

// File dialog filters as (label, pattern) pairs, e.g. ("Text report", "*.txt").
struct FileTypeFilter {
    QString label;
    QString patterns;
};

// Message boxes and standard dialogs, owned by the window that asks. The real one shows Qt's
// standard dialogs; tests use a scripted double that records every box and returns queued answers.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual void show_information(const QString& title, const QString& text) = 0;
    virtual void show_warning(const QString& title, const QString& text) = 0;
    virtual void show_error(const QString& title, const QString& text) = 0;
    virtual bool ask_yes_no(const QString& title, const QString& text) = 0;
    virtual YesNoCancel ask_yes_no_cancel(const QString& title, const QString& text) = 0;
    // A question answered by one of `choices`, buttons in that order, the first the default; the index
    // of the one pressed, absent when the box was closed.
    virtual std::optional<int> ask_choice(const QString& title, const QString& text,
                                          const QStringList& choices) = 0;

    // Empty when cancelled.
    virtual QString ask_open_file_name(const QString& title, const QString& initial_dir,
                                       const QList<FileTypeFilter>& filters) = 0;
    virtual QString ask_save_file_name(const QString& title, const QString& initial_dir,
                                       const QString& initial_name, const QString& default_extension,
                                       const QList<FileTypeFilter>& filters) = 0;
    // Absent when cancelled.
    virtual std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                            const QString& initial_value) = 0;
    // "#rrggbb", absent when cancelled.
    virtual std::optional<QString> ask_colour(const QString& title, const QString& initial_colour) = 0;
};
