/*
 * Shows a delayed tooltip and a status-bar line while the pointer is over a control. Two event
 * filters, each a child of its control, do the watching: Enter starts a single-shot timer whose
 * timeout builds and places a label, and leaving, pressing or hiding the control takes timer and
 * label away. Both filters turn to a shared Tooltips object for the settings and the status label,
 * and do nothing new once it is gone. Registering a control again finds the filter among its
 * direct children and only swaps the text.
 */
#include "ui/tooltips.h"

#include "app/settings.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int SCREEN_MARGIN = 8;
constexpr int OFFSET_X = 18;
constexpr int GAP_Y = 6;
constexpr int WRAP_WIDTH = 430;
constexpr int PAD_X = 8;
constexpr int PAD_Y = 6;
constexpr int BORDER = 1;

QLabel* make_tip_window(QWidget* owner, const QString& text) {
    // The window flags make the label a top-level window, yet the control stays its parent and
    // deletes it; m_tip, a QPointer, then turns null by itself.
    auto* tip = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setObjectName(QStringLiteral("tooltip_window"));
    // A label with a border indents its text by half an "x" unless told not to: the text would then
    // wrap narrower than measured below and lose its last line.
    tip->setIndent(0);
    // Plain text shows characters such as "<" as typed, and it is also what QFontMetrics measures
    // below.
    tip->setTextFormat(Qt::PlainText);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip->setWordWrap(true);
    tip->setStyleSheet(QStringLiteral("QLabel { background-color: #fffbd6; color: #111827;"
                                      " border: %1px solid #111827; padding: %2px %3px; }")
                           .arg(BORDER)
                           .arg(PAD_Y)
                           .arg(PAD_X));
    tip->setText(text);
    // Applies the style sheet now instead of at the first show, so that the font measured below is
    // the one drawn.
    tip->ensurePolished();
    // Word-wrapped labels guess their own width badly; measure the text at the wrap width instead.
    const QRect text_box =
        QFontMetrics(tip->font())
            .boundingRect(QRect(0, 0, WRAP_WIDTH, 100000), Qt::AlignLeft | Qt::TextWordWrap, text);
    // Padding and border count on both sides: a text box of 200 by 30 gives 200 + 2 * 9 + 1 = 219
    // by 30 + 2 * 7 = 44.
    tip->setFixedSize(text_box.width() + 2 * (PAD_X + BORDER) + 1, text_box.height() + 2 * (PAD_Y + BORDER));
    return tip;
}

} // namespace

QPoint tooltip_position(const QRect& control, const QSize& tip, const QRect& screen) {
    int x = control.left() + OFFSET_X;
    int y = control.top() + control.height() + GAP_Y;
    // Left plus width, because QRect::right() is one less; the same holds for the bottom.
    const int screen_right = screen.left() + screen.width();
    const int screen_bottom = screen.top() + screen.height();
    // On a screen 1920 wide, a control at 1800 with a tip of 300 would end at 2118, past 1912, so
    // x becomes 1920 - 300 - 8 = 1612. A tip wider than the screen starts at the left margin.
    if (x + tip.width() > screen_right - SCREEN_MARGIN)
        x = std::max(screen.left() + SCREEN_MARGIN, screen_right - tip.width() - SCREEN_MARGIN);
    // With a screen bottom of 1080, a control at 1040, 30 high, puts y at 1076; a tip of 44 does
    // not fit, so it goes to 1040 - 44 - 6 = 990. Without room above either, the top margin wins
    // and the tip may cover the control.
    if (y + tip.height() > screen_bottom - SCREEN_MARGIN)
        y = std::max(screen.top() + SCREEN_MARGIN, control.top() - tip.height() - GAP_Y);
    return {x, y};
}

ControlTooltip::ControlTooltip(QWidget* widget, const QString& text, Tooltips* owner)
    : QObject(widget), m_widget(widget), m_text(text), m_owner(owner) {
    widget->installEventFilter(this);
}

ControlTooltip::~ControlTooltip() {
    // The label belongs to the control, not to this object, so it would stay on screen if only
    // this object were deleted.
    hide();
}

void ControlTooltip::schedule() {
    if (!m_owner || !m_owner->tooltips_enabled()) return;
    // Drops a pending timer or shown tip first, so a repeated Enter restarts the wait and m_after
    // never loses track of a running timer.
    hide();
    m_after = new QTimer(this);
    m_after->setSingleShot(true);
    m_after->setInterval(m_owner->tooltip_delay_ms());
    connect(m_after, &QTimer::timeout, this, &ControlTooltip::show_tip);
    m_after->start();
}

void ControlTooltip::hide() {
    if (m_after) {
        m_after->stop();
        m_after->deleteLater();
        m_after = nullptr;
    }
    if (m_tip) {
        m_tip->hide();
        m_tip->deleteLater();
        m_tip = nullptr;
    }
}

void ControlTooltip::show_tip() {
    if (m_after) {
        // This runs inside the timer's own timeout signal, so the timer must not be deleted until
        // control is back in the event loop.
        m_after->deleteLater();
        m_after = nullptr;
    }
    if (m_tip || !m_widget) return;
    try {
        QString text = m_text;
        // Setting and property are read at each showing; a control without a longer text falls
        // back to the short one.
        if (m_owner && m_owner->expanded_tooltips()) {
            const QString expanded = m_widget->property(EXPANDED_TOOLTIP_PROPERTY).toString();
            if (!expanded.isEmpty()) text = expanded;
        }
        m_tip = make_tip_window(m_widget, text);
        const QScreen* screen = m_widget->screen();
        const QRect screen_rect = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
        // Global coordinates, like the screen's rectangle, so the placing also works on a second
        // monitor whose left edge is not 0.
        const QRect control(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
        m_tip->move(tooltip_position(control, m_tip->size(), screen_rect));
        m_tip->show();
    } catch (...) {
        // A tooltip that cannot be shown is simply not shown.
    }
}

bool ControlTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            schedule();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
            hide();
            break;
        case QEvent::ToolTip:
            return true; // ours replaces Qt's, so the two never show together
        default:
            break;
        }
    }
    // The base class returns false, so presses and the other events still reach the control.
    return QObject::eventFilter(watched, event);
}

HoverStatus::HoverStatus(QWidget* widget, const QString& text, Tooltips* owner)
    : QObject(widget), m_text(text), m_owner(owner) {
    widget->installEventFilter(this);
}

bool HoverStatus::eventFilter(QObject* watched, QEvent* event) {
    if (m_owner && watched == parent()) {
        if (event->type() == QEvent::Enter)
            m_owner->show_status(m_text);
        else if (event->type() == QEvent::Leave)
            m_owner->show_status(QString::fromLatin1(STATUS_READY_TEXT));
    }
    return QObject::eventFilter(watched, event);
}

// The settings and the flag are held by reference, so both must outlive this object.
Tooltips::Tooltips(const SettingsValue& settings, const bool& operation_running, QLabel* status_bar)
    : m_settings(settings), m_operation_running(operation_running), m_status_bar(status_bar) {}

ControlTooltip* Tooltips::add_tooltip(QWidget* widget, const QString& text) {
    if (!widget) return nullptr;
    try {
        // Our tooltip is delayed and drawn by us, so screen readers get the text from here.
        widget->setAccessibleDescription(text);
        if (ControlTooltip* existing = tooltip_of(widget)) {
            existing->update_text(text);
            return existing;
        }
        return new ControlTooltip(widget, text, this);
    } catch (...) {
        return nullptr;
    }
}

void Tooltips::add_hover_status(QWidget* widget, const QString& text) {
    if (!widget) return;
    try {
        if (HoverStatus* existing = hover_status_of(widget))
            existing->update_text(text);
        else
            new HoverStatus(widget, text, this);
    } catch (...) {
    }
}

void Tooltips::add_control_help(QWidget* widget, const QString& short_text, const QString& expanded_text,
                                const QString& status_text) {
    if (!widget) return;
    add_tooltip(widget, short_text);
    // An empty longer text leaves a property set earlier as it is.
    if (!expanded_text.isEmpty()) widget->setProperty(EXPANDED_TOOLTIP_PROPERTY, expanded_text);
    add_hover_status(widget, status_text.isEmpty() ? short_text : status_text);
}

ControlTooltip* Tooltips::tooltip_of(const QWidget* widget) {
    // Direct children only: a container must not be given the tooltip of a control nested inside
    // it.
    return widget ? widget->findChild<ControlTooltip*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

HoverStatus* Tooltips::hover_status_of(const QWidget* widget) {
    return widget ? widget->findChild<HoverStatus*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool Tooltips::tooltips_enabled() const {
    return m_settings.tooltips_enabled;
}

int Tooltips::tooltip_delay_ms() const {
    // Clamped before the cast, so the value always fits an int: -5 becomes 0 and 90000 becomes
    // 60000.
    return static_cast<int>(std::clamp<qint64>(m_settings.tooltip_delay_ms, 0, 60000));
}

bool Tooltips::expanded_tooltips() const {
    return m_settings.expanded_tooltips;
}

void Tooltips::show_status(const QString& text) {
    if (m_operation_running || !m_status_bar) return;
    m_status_bar->setText(text);
}
