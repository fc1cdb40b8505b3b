/*
 * Shows the completion names that match a prefix, with a detail label beside them, and leaves key
 * handling to its owner. show_entries stores the entries and filter rebuilds the rows from them,
 * each row carrying its index into m_entries. When the current row changes, the old detail is
 * cleared and choice_changed announces the new index; the matching text comes back through
 * show_detail, which drops it if another row has been chosen meanwhile.
 */
#include "ui/completion_popup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int VISIBLE_ROWS = 10;
constexpr int DETAIL_WIDTH_CHARACTERS = 48;
constexpr int INDEX_ROLE = Qt::UserRole;

// A short mark of what kind of name an entry is, as the common editors show it.
QString kind_mark(const QString& kind) {
    if (kind == QLatin1String("function")) return QStringLiteral("ƒ");
    if (kind == QLatin1String("class")) return QStringLiteral("C");
    if (kind == QLatin1String("module")) return QStringLiteral("M");
    if (kind == QLatin1String("keyword")) return QStringLiteral("K");
    if (kind == QLatin1String("param")) return QStringLiteral("=");
    return QStringLiteral("·");
}

} // namespace

CompletionPopup::CompletionPopup(QWidget* parent)
    : QFrame(parent), m_list(new QListWidget(this)), m_detail(new QLabel(this)) {
    setObjectName(QStringLiteral("completion_popup"));
    setAccessibleName(QStringLiteral("Completions"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_list->setObjectName(QStringLiteral("completion_list"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detail->setObjectName(QStringLiteral("completion_detail"));
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_list);
    layout->addWidget(m_detail);
    // Also fires when filter empties the list. No row is current then, so the old detail goes away
    // but no signal is sent.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        m_detail->clear();
        m_detail->hide();
        if (chosen_index() >= 0) Q_EMIT choice_changed(chosen_index());
    });
    connect(m_list, &QListWidget::itemClicked, this, [this] { Q_EMIT chosen(); });
    hide();
}

bool CompletionPopup::show_entries(const QList<CompletionEntry>& entries, const QString& prefix) {
    m_list->clear(); // its rows point into the entries they were made from
    m_entries = entries;
    return filter(prefix);
}

// Searches all of m_entries and not just the rows shown, so a shorter prefix brings names back.
// The earlier choice is read first because clearing the list loses it.
bool CompletionPopup::filter(const QString& prefix) {
    const QString previous = chosen_name();
    m_list->clear();
    int widest = 0;
    const QFontMetrics metrics(m_list->font());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const CompletionEntry& entry = m_entries.at(i);
        if (!entry.name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(kind_mark(entry.kind) + QStringLiteral("  ") + entry.name, m_list);
        // Row numbers and entry indexes differ once the prefix leaves names out: if only entries 2
        // and 5 match, rows 0 and 1 carry 2 and 5.
        item->setData(INDEX_ROLE, static_cast<int>(i));
        item->setToolTip(entry.kind);
        widest = std::max(widest, metrics.horizontalAdvance(item->text()));
    }
    if (m_list->count() == 0) {
        hide();
        return false;
    }
    // The entry chosen before stays chosen while it is still shown; an exact match comes first.
    int row = 0;
    // With the prefix "in", rows "int" and "in", and "int" chosen before, row is set to 0 and then
    // to 1, so "in" wins. If neither test matches, the first row is taken.
    for (int i = 0; i < m_list->count(); ++i) {
        const QString name = m_entries.at(m_list->item(i)->data(INDEX_ROLE).toInt()).name;
        if (name == previous) row = i;
        if (name.compare(prefix, Qt::CaseSensitive) == 0) {
            row = i;
            break;
        }
    }
    // Emits choice_changed at once, before the popup is sized and shown.
    m_list->setCurrentRow(row);
    const int rows = std::min(VISIBLE_ROWS, m_list->count());
    const int row_height = m_list->sizeHintForRow(0);
    // Width for the scroll bar is kept even when there are too few rows to need one. Row 0's
    // height stands for all rows because item sizes are uniform: 25 matches give a list 10 rows
    // high, 3 matches one of 3 rows.
    m_list->setFixedSize(widest + 3 * metrics.averageCharWidth() +
                             m_list->verticalScrollBar()->sizeHint().width(),
                         rows * row_height + 2 * m_list->frameWidth());
    m_detail->setFixedWidth(metrics.averageCharWidth() * DETAIL_WIDTH_CHARACTERS);
    adjustSize();
    show();
    raise();
    return true;
}

// Up and Down wrap round the ends, while the page keys stop there. With 12 rows, Page Down from
// row 5 gives min(11, 15) = 11, and Down from row 11 gives 0. An empty list also returns false.
bool CompletionPopup::move_choice(int key) {
    const int count = m_list->count();
    if (count == 0) return false;
    int row = m_list->currentRow();
    switch (key) {
    case Qt::Key_Up:
        row = row > 0 ? row - 1 : count - 1;
        break;
    case Qt::Key_Down:
        row = row + 1 < count ? row + 1 : 0;
        break;
    case Qt::Key_PageUp:
        row = std::max(0, row - VISIBLE_ROWS);
        break;
    case Qt::Key_PageDown:
        row = std::min(count - 1, row + VISIBLE_ROWS);
        break;
    default:
        return false;
    }
    m_list->setCurrentRow(row);
    return true;
}

QString CompletionPopup::chosen_name() const {
    const int index = chosen_index();
    return index >= 0 ? m_entries.at(index).name : QString();
}

int CompletionPopup::chosen_index() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(INDEX_ROLE).toInt() : -1;
}

QStringList CompletionPopup::shown_names() const {
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_entries.at(m_list->item(i)->data(INDEX_ROLE).toInt()).name;
    return names;
}

void CompletionPopup::show_detail(int index, const QString& signature, const QString& doc) {
    if (index != chosen_index()) return; // the choice has moved on
    QStringList lines;
    // Blank parts are left out, so a docstring without a signature starts on the first line; when
    // both are blank the label stays hidden.
    for (const QString& line : {signature, doc})
        if (!line.trimmed().isEmpty()) lines << line;
    const QString text = lines.join(u'\n');
    m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
    adjustSize();
}
