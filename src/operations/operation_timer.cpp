/*
 * Counts the time of one operation and passes it to a TimerView as text. An elapsed clock measures
 * the time, while a one-second timer merely triggers redrawing, so late ticks cost no accuracy.
 * The stored cancel action is separate from the counting: starting or stopping the clock does not
 * touch it.
 */
#include "operations/operation_timer.h"

#include "operations/operation_history.h"
#include "ui/timer_view.h"

OperationTimer::OperationTimer(TimerView& view) : m_view(view) {
    m_refresh.setInterval(1000);
    QObject::connect(&m_refresh, &QTimer::timeout, [this] { update_build_timer(); });
    QObject::connect(&view, &TimerView::cancel_clicked, &view, [this] {
        // Once: a second press while the first is being carried out does nothing more.
        const std::function<void()> cancel = std::move(m_cancel);
        // Withdrawn before the action runs, so a new cancel offered by that action is not wiped
        // out afterwards.
        withdraw_cancel();
        if (cancel) cancel();
    });
}

void OperationTimer::show(const QString& caption, const QString& value) {
    m_view.show(caption, value);
}

void OperationTimer::reset_operation_timer(const QString& label) {
    m_running = false;
    m_refresh.stop();
    show(label, QStringLiteral("00:00"));
}

void OperationTimer::start_build_timer(const QString& label) {
    // Must be set before update_build_timer, which otherwise stops the refresh and shows nothing.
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
    m_view.show_time(format_elapsed(static_cast<double>(m_clock.elapsed()) / 1000.0));
}

void OperationTimer::stop_build_timer(const QString& final_label) {
    if (!m_running) return;
    m_running = false;
    m_refresh.stop();
    show(final_label, format_elapsed(static_cast<double>(m_clock.elapsed()) / 1000.0));
}

void OperationTimer::offer_cancel(std::function<void()> cancel) {
    m_cancel = std::move(cancel);
    m_view.show_cancel(true);
}

void OperationTimer::withdraw_cancel() {
    m_cancel = nullptr;
    m_view.show_cancel(false);
}
