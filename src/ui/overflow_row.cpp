/*
 * Lays out a row of controls by hand and moves those that do not fit into a menu behind a "»"
 * button. Changes to the row, resizes and layout requests lead to place_controls(), which picks
 * the controls to leave, shows or hides them and sets the geometry of the rest. m_leaving
 * remembers which controls the row itself has hidden, so that they still count as part of it and
 * can come back, unlike those hidden by their owner. The overflow menu is built from that set each
 * time it opens.
 */
#include "ui/overflow_row.h"

#include "ui/widget_factory.h"

#include <QEvent>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int SPACING = 6;

// The size a box layout would give the control: its hint within its own limits.
QSize natural_size(const QWidget* control) {
    // The minimum is applied last and so wins over the maximum: a hint of 80 with a maximum of 60
    // gives 60, and a minimum of 70 would raise that to 70.
    return control->sizeHint()
        .expandedTo(control->minimumSizeHint())
        .boundedTo(control->maximumSize())
        .expandedTo(control->minimumSize());
}

// "Open ▼" is offered as "Open".
QString menu_text(const QPushButton* button) {
    QString text = button->text();
    if (text.endsWith(QStringLiteral(" ▼"))) text.chop(2);
    return text;
}

} // namespace

OverflowRow::OverflowRow(const QString& object_name, const QMargins& margins, QWidget* parent)
    : QFrame(parent) {
    setObjectName(object_name);
    setAutoFillBackground(true);
    setContentsMargins(margins);
    // Ignored lets the window become narrower than the controls need; with a width policy that
    // held to the hint, none of them would have to give way.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_overflow_button = make_button(QStringLiteral("»"), ButtonStyle{3, {}, {}, false}, this);
    m_overflow_button->setObjectName(object_name + QStringLiteral("_overflow"));
    m_overflow_button->setAccessibleName(QStringLiteral("More commands"));
    m_overflow_button->setToolTip(QStringLiteral("Commands that do not fit in the window"));
    m_overflow_menu = new QMenu(m_overflow_button);
    m_overflow_button->setMenu(m_overflow_menu);
    m_overflow_button->hide();
    connect(m_overflow_menu, &QMenu::aboutToShow, this, &OverflowRow::fill_overflow_menu);
}

void OverflowRow::add(QWidget* control) {
    control->setParent(this);
    // The space saved by add_spacing() belongs to the control that follows it. Calls add up, so 4
    // and then 6 put 10 pixels before the next control, on top of SPACING.
    m_slots.append({control, m_pending_space});
    m_pending_space = 0;
    updateGeometry();
    place_controls();
}

void OverflowRow::add_shrinking(QWidget* control) {
    m_shrinking = control;
    add(control);
}

void OverflowRow::add_spacing(int pixels) {
    m_pending_space += pixels;
}

void OverflowRow::add_stretch() {
    // Stores the index of the next control to be added: after three controls, those from index 3
    // on are set against the right edge. A second call replaces the first.
    m_right_from = static_cast<int>(m_slots.size());
}

void OverflowRow::set_give_way_order(const QList<QWidget*>& controls) {
    m_give_way_order = controls;
    place_controls();
}

QList<QWidget*> OverflowRow::given_way() const {
    QList<QWidget*> controls;
    // Walks the slots, not the give-way order, so the overflow menu lists the controls as they
    // stood in the row.
    for (const Slot& slot : m_slots)
        if (m_leaving.contains(slot.control)) controls.append(slot.control);
    return controls;
}

bool OverflowRow::takes_part(const QWidget* control) const {
    // Without the second test a control hidden by the row would stop counting towards the width,
    // and nothing would tell the row to bring it back.
    return !control->isHidden() || m_leaving.contains(control);
}

int OverflowRow::width_of(const QWidget* control, bool least) const {
    return least && control == m_shrinking ? control->minimumSizeHint().width()
                                           : natural_size(control).width();
}

// The width of the controls that stay, at their natural widths or with the shrinking one at its least.
int OverflowRow::row_width(const QSet<const QWidget*>& leaving, bool least) const {
    int width = 0;
    bool first = true;
    for (const Slot& slot : m_slots) {
        if (!takes_part(slot.control) || leaving.contains(slot.control)) continue;
        // Controls of 50 and 40 need 50 + 6 + 40 = 96. If the second leaves and the overflow
        // button is 20 wide, the row needs 50 + 6 + 20 = 76.
        width += (first ? 0 : SPACING) + slot.space_before + width_of(slot.control, least);
        first = false;
    }
    if (!leaving.isEmpty()) width += SPACING + natural_size(m_overflow_button).width();
    return width;
}

int OverflowRow::row_height() const {
    int height = natural_size(m_overflow_button).height();
    for (const Slot& slot : m_slots)
        if (takes_part(slot.control)) height = std::max(height, natural_size(slot.control).height());
    return height;
}

QSize OverflowRow::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The empty set asks for the width with every control in place, so the hint does not shrink
    // when some have moved into the menu.
    return {row_width({}, false) + margins.left() + margins.right(),
            row_height() + margins.top() + margins.bottom()};
}

QSize OverflowRow::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void OverflowRow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    place_controls();
}

bool OverflowRow::event(QEvent* event) {
    // A control was shown, hidden or relabelled: its natural size may have changed.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place_controls();
    }
    return QFrame::event(event);
}

void OverflowRow::place_controls() {
    const QRect area = contentsRect();
    QSet<const QWidget*> leaving;
    // The width is tested before each removal, with the shrinking control at its least, so that
    // one gives up its spare width before any control leaves. Controls not named in the order
    // stay, even if the row remains too wide.
    for (QWidget* control : m_give_way_order) {
        if (row_width(leaving, true) <= area.width()) break;
        if (takes_part(control)) leaving.insert(control);
    }
    for (const Slot& slot : m_slots) {
        // Only controls the row hid earlier are shown again; one hidden by its owner stays hidden.
        if (leaving.contains(slot.control))
            slot.control->hide();
        else if (m_leaving.contains(slot.control))
            slot.control->show();
    }
    // Replaced after the loop, which needs the previous set to know what to show again.
    m_leaving = leaving;
    m_overflow_button->setVisible(!leaving.isEmpty());

    const int spare = std::max(0, area.width() - row_width(leaving, true));
    const auto put = [&](QWidget* control, int x) {
        QSize size = natural_size(control);
        // The shrinking control gets its least width plus what is spare, up to its natural width:
        // 60 + 40 gives 100 when 150 would be natural.
        if (control == m_shrinking) size.setWidth(std::min(size.width(), width_of(control, true) + spare));
        control->setGeometry(x, area.top() + (area.height() - size.height()) / 2, size.width(),
                             size.height());
        return size.width();
    };
    const int right_from = m_right_from < 0 ? static_cast<int>(m_slots.size()) : m_right_from;
    int x = area.left();
    for (int i = 0; i < right_from; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.control->isHidden()) continue;
        x += slot.space_before;
        x += put(slot.control, x) + SPACING;
    }
    if (!m_overflow_button->isHidden()) put(m_overflow_button, x);
    // QRect::right() is the last pixel inside the area, so the edge lies one further. The
    // right-hand controls are placed from there backwards, last one first.
    int right = area.right() + 1;
    for (int i = static_cast<int>(m_slots.size()) - 1; i >= right_from; --i) {
        const Slot& slot = m_slots[i];
        if (slot.control->isHidden()) continue;
        right -= width_of(slot.control, false);
        put(slot.control, right);
        right -= SPACING + slot.space_before;
    }
}

void OverflowRow::fill_overflow_menu() {
    // Rebuilding on each opening picks up the buttons' present texts and enabled states.
    m_overflow_menu->clear();
    for (QWidget* control : given_way()) {
        auto* button = qobject_cast<QPushButton*>(control);
        if (!button) continue;
        // A drop-down button's own menu is hung in as a submenu, so its entries need no copying.
        if (QMenu* menu = button->menu()) {
            menu->setTitle(menu_text(button));
            m_overflow_menu->addMenu(menu);
            continue;
        }
        QAction* entry = m_overflow_menu->addAction(menu_text(button));
        entry->setEnabled(button->isEnabled());
        // The entry clicks the hidden button, so whatever is connected to the button runs as
        // usual.
        connect(entry, &QAction::triggered, button, &QAbstractButton::click);
    }
}
