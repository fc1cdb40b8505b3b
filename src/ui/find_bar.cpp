#include "ui/find_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QVariant>

FindBar::FindBar(QWidget* row, QLineEdit* find, QLineEdit* replace, QLabel* status, QWidget* editor)
    : QObject(row), m_row(row), m_find(find), m_replace(replace), m_status(status) {
    connect(find, &QLineEdit::returnPressed, this, &FindBar::find_requested);
    connect(replace, &QLineEdit::returnPressed, this, &FindBar::replace_requested);
    find->installEventFilter(this);
    // Ctrl+H in the editor opens the row with the focus in the replace box. Ctrl+F and F3 are the
    // Edit menu's shortcuts and work from the editor and both boxes alike.
    auto* replace_shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+H")), editor);
    replace_shortcut->setContext(Qt::WidgetShortcut);
    connect(replace_shortcut, &QShortcut::activated, this, [this] { open(true); });
}

QString FindBar::query() const {
    return m_find->text();
}

QString FindBar::replacement() const {
    return m_replace->text();
}

void FindBar::open(bool at_replace) {
    if (!m_row->isVisible()) m_row->show();
    m_find->setFocus();
    m_find->selectAll();
    if (at_replace) m_replace->setFocus();
}

void FindBar::show_status(const QString& text) {
    m_status->setText(text);
}

void FindBar::clear() {
    m_find->clear();
    m_replace->clear();
    m_status->clear();
}

void FindBar::flash(const QString& colour, int milliseconds) {
    QLineEdit* box = m_find;
    const QString previous = box->property("unflashed_style").isValid()
                                 ? box->property("unflashed_style").toString()
                                 : box->styleSheet();
    box->setProperty("unflashed_style", previous);
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colour));
    QTimer::singleShot(milliseconds, box, [box] {
        box->setStyleSheet(box->property("unflashed_style").toString());
        box->setProperty("unflashed_style", QVariant());
    });
}

// Escape in the find box clears the search and then goes on to the box's own handling.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_find && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        Q_EMIT clear_requested();
    return false;
}
