/*
 * Paints text() cut to the current contents width and recomputes the cut on each use, so that the
 * painting and the tooltip test agree without any stored state.
 */
#include "ui/eliding_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr int LEAST_SHOWN_CHARACTERS = 8;

} // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString ElidingLabel::shown_text() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    // At 7 pixels a character and no margins the least is 56, but a text needing only 30 asks for
    // 30.
    const int least =
        fontMetrics().averageCharWidth() * LEAST_SHOWN_CHARACTERS + margins.left() + margins.right();
    return {std::min(least, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

bool ElidingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (shown_text() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    // QFrame's painting is called instead of QLabel's, which would draw the whole text under the
    // elided one.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown_text(), foregroundRole());
}
