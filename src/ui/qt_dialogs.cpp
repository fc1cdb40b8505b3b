/*
 * Asks the user questions and shows messages through Qt's modal dialogs, and turns each answer
 * into a plain value. Each dialog takes m_owner as its parent and runs to its end before the
 * method returns. A dismissed file dialog gives an empty string, while the choice, text and colour
 * questions give nullopt. Both file dialogs get their type list from filter_text.
 */
#include "ui/qt_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Builds the filter string Qt expects, with ";;" between the entries: the label "Python" with
// "*.py" and the label "All" with "*" give "Python (*.py);;All (*)".
QString filter_text(const QList<FileTypeFilter>& filters) {
    QStringList parts;
    for (const FileTypeFilter& filter : filters)
        parts << QStringLiteral("%1 (%2)").arg(filter.label, filter.patterns);
    return parts.join(QStringLiteral(";;"));
}

} // namespace

void QtDialogs::show_information(const QString& title, const QString& text) {
    QMessageBox::information(m_owner, title, text);
}

void QtDialogs::show_warning(const QString& title, const QString& text) {
    QMessageBox::warning(m_owner, title, text);
}

void QtDialogs::show_error(const QString& title, const QString& text) {
    QMessageBox::critical(m_owner, title, text);
}

// Yes is the default button, so Enter agrees. Any result other than Yes counts as no.
bool QtDialogs::ask_yes_no(const QString& title, const QString& text) {
    return QMessageBox::question(m_owner, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

YesNoCancel QtDialogs::ask_yes_no_cancel(const QString& title, const QString& text) {
    switch (QMessageBox::question(
        m_owner, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return YesNoCancel::yes;
    case QMessageBox::No:
        return YesNoCancel::no;
    // Closing the box without a button also ends here, since Qt reports it as Cancel.
    default:
        return YesNoCancel::cancel;
    }
}

// The answer is the index of the pressed button, which equals the index in choices because the
// buttons are added in that order.
std::optional<int> QtDialogs::ask_choice(const QString& title, const QString& text,
                                         const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, m_owner);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    // addButton with a text creates a QPushButton, so the cast back from the base class holds.
    if (!buttons.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(QMessageBox::NoButton);
    box.exec();
    // With no choices Qt adds an OK button of its own. It is not in the list, so indexOf gives -1
    // and the answer is nullopt.
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    if (pressed < 0) return std::nullopt;
    return static_cast<int>(pressed);
}

QString QtDialogs::ask_open_file_name(const QString& title, const QString& initial_dir,
                                      const QList<FileTypeFilter>& filters) {
    return QFileDialog::getOpenFileName(m_owner, title, initial_dir, filter_text(filters));
}

QString QtDialogs::ask_save_file_name(const QString& title, const QString& initial_dir,
                                      const QString& initial_name, const QString& default_extension,
                                      const QList<FileTypeFilter>& filters) {
    // The dialog is built by hand because Qt's static getSaveFileName takes no default suffix.
    QFileDialog dialog(m_owner, title, initial_dir, filter_text(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = default_extension;
    // The extension may come with or without its dot: ".py" and "py" both give the suffix "py".
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!initial_name.isEmpty())
        dialog.selectFile(initial_dir.isEmpty() ? initial_name : QDir(initial_dir).filePath(initial_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::ask_text(const QString& title, const QString& prompt,
                                           const QString& initial_value) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(m_owner, title, prompt, QLineEdit::Normal, initial_value, &accepted);
    // The flag, not the text, tells a cancel apart from an empty text that was accepted.
    if (!accepted) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::ask_colour(const QString& title, const QString& initial_colour) {
    const QColor chosen = QColorDialog::getColor(QColor(initial_colour), m_owner, title);
    // Qt returns an invalid colour when the dialog is cancelled. A valid one goes back as
    // "#rrggbb", so transparency is not carried.
    if (!chosen.isValid()) return std::nullopt;
    return chosen.name();
}
