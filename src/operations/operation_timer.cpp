#include "operations/operation_timer.h"

#include "operations/operation_history.h"
#include "ui/main_window.h"

#include <QLabel>

OperationTimer::OperationTimer(MainWindowViews& views) : m_views(views) {
    m_refresh.setInterval(1000);
    QObject::connect(&m_refresh, &QTimer::timeout, [this] { update_build_timer(); });
}

void OperationTimer::show(const QString& caption, const QString& value) {
    // A label already torn down with the window never stops an operation.
    if (m_views.build_timer_title_label) m_views.build_timer_title_label->setText(caption + QLatin1Char(':'));
    if (m_views.build_timer_label) m_views.build_timer_label->setText(value);
}

void OperationTimer::reset_operation_timer(const QString& label) {
    m_running = false;
    m_refresh.stop();
    show(label, QStringLiteral("00:00"));
}

void OperationTimer::start_build_timer(const QString& label) {
    m_running = true;
    m_clock.start();
    show(label, QStringLiteral("00:00"));
    update_build_timer();
    m_refresh.start();
}

void OperationTimer::update_build_timer() {
    if (!m_running) {
        m_refresh.stop();
        return;
    }
    if (m_views.build_timer_label)
        m_views.build_timer_label->setText(format_elapsed(static_cast<double>(m_clock.elapsed()) / 1000.0));
}

void OperationTimer::stop_build_timer(const QString& final_label) {
    if (!m_running) return;
    m_running = false;
    m_refresh.stop();
    show(final_label, format_elapsed(static_cast<double>(m_clock.elapsed()) / 1000.0));
}
