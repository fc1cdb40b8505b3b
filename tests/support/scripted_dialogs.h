#pragma once

#include "platform/desktop_shell.h"
#include "platform/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QVariant>

#include <functional>

// A Dialogs double: records every box and answers from queues. A question with no queued answer
// fails the current test, as does any box when expect_no_boxes() was called.
class ScriptedDialogs final : public Dialogs {
  public:
    struct Box {
        QString kind; // "information", "warning", "error", "yes_no", "yes_no_cancel", "choice", "open",
                      // "save", "text", "colour"
        QString title;
        QString text;
    };

    QList<Box> boxes;
    // The titles of the boxes shown so far, in order.
    QStringList box_titles() const;
    // bool for yes/no; YesNoCancel as int; the choice's text for a choice (an empty text closes the box);
    // QString for files, text, colours
    QQueue<QVariant> answers;
    QString last_initial_text;                // what the last text prompt offered
    std::function<void()> before_text_answer; // lets a test act while a text prompt is open

    void queue(const QVariant& answer) { answers.enqueue(answer); }

    void show_information(const QString& title, const QString& text) override;
    void show_warning(const QString& title, const QString& text) override;
    void show_error(const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    YesNoCancel ask_yes_no_cancel(const QString& title, const QString& text) override;
    std::optional<int> ask_choice(const QString& title, const QString& text,
                                  const QStringList& choices) override;
    QString ask_open_file_name(const QString& title, const QString& initial_dir,
                               const QList<FileTypeFilter>& filters) override;
    QString ask_save_file_name(const QString& title, const QString& initial_dir, const QString& initial_name,
                               const QString& default_extension,
                               const QList<FileTypeFilter>& filters) override;
    std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                    const QString& initial_value) override;
    std::optional<QString> ask_colour(const QString& title, const QString& initial_colour) override;

  private:
    QVariant next_answer(const QString& kind, const QString& title);
};

// A DesktopShell double: records what would have been opened.
class RecordingDesktopShell final : public DesktopShell {
  public:
    QStringList opened_paths;
    QStringList opened_urls;
    QString failure; // returned by every call when set

    QString open_path(const QString& path) override {
        opened_paths << path;
        return failure;
    }
    QString open_url(const QString& url) override {
        opened_urls << url;
        return failure;
    }
};
