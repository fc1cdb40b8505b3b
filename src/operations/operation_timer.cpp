#include "operations/operation_timer.h"

#include "ui/main_window.h"

#include <QLabel>

void OperationTimer::reset_operation_timer(const QString& label) {
    m_running = false;
    if (m_views.build_timer_title_label) m_views.build_timer_title_label->setText(label + QLatin1Char(':'));
    if (m_views.build_timer_label) m_views.build_timer_label->setText(QStringLiteral("00:00"));
}
