/*
 * Holds the controls in an inner strip that no layout manages, so the strip can stay wider than
 * the frame, whose edge then clips it.
 */
#include "ui/clipping_row.h"

#include <QEvent>
#include <QHBoxLayout>

ClippingRow::ClippingRow(const QString& object_name, const QMargins& margins, QWidget* parent)
    : QFrame(parent), m_strip(new QWidget(this)), m_row(new QHBoxLayout(m_strip)), m_margins(margins) {
    setObjectName(object_name);
    setAutoFillBackground(true);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ClippingRow::sizeHint() const {
    const QSize strip = m_strip->sizeHint();
    return {strip.width() + m_margins.left() + m_margins.right(),
            strip.height() + m_margins.top() + m_margins.bottom()};
}

QSize ClippingRow::minimumSizeHint() const {
    // Zero width lets a parent layout shrink the row below its controls' natural width.
    return {0, sizeHint().height()};
}

void ClippingRow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    place_strip();
}

bool ClippingRow::event(QEvent* event) {
    // The strip's natural size changes when a control is shown, hidden or relabelled.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // A relabelled control may leave the frame's size unchanged, and then no resize event
        // would place the strip.
        place_strip();
    }
    return QFrame::event(event);
}

void ClippingRow::place_strip() {
    const QSize strip = m_strip->sizeHint();
    const int available = width() - m_margins.left() - m_margins.right();
    // With side margins of 6, a 400-wide strip keeps 400 in a 300-wide frame but stretches to 588
    // in a 600-wide one.
    m_strip->setGeometry(m_margins.left(), m_margins.top(), std::max(strip.width(), available),
                         strip.height());
}
