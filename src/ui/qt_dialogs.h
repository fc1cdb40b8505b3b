/*
 * Implements the Dialogs interface with Qt widgets, so that callers ask through the interface and
 * get plain values back. The parent widget is set separately with set_owner, and until then the
 * dialogs open without a parent.
 */
#pragma once

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

// Qt's standard dialogs, owned by the main window once it exists.
class QtDialogs final : public Dialogs {
  public:
    // Each dialog reads the owner when it opens, so a change takes effect from the next one on.
    // Ownership of the widget is not taken.
    void set_owner(QWidget* owner) { m_owner = owner; }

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
    // QPointer turns null when the widget is destroyed, so a dialog opened after that gets no
    // parent instead of a dangling pointer.
    QPointer<QWidget> m_owner;
};
