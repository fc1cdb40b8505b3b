/*
 * Shows an operation's caption and time in two labels and passes clicks on the Cancel button on as
 * a signal. Cancel starts hidden, and the view is destroyed with the time label, its QObject
 * parent.
 */
#include "ui/timer_view.h"

#include <QLabel>
#include <QPushButton>

TimerView::TimerView(QLabel* caption, QLabel* time, QPushButton* cancel)
    : QObject(time), m_caption(caption), m_time(time), m_cancel(cancel) {
    connect(cancel, &QPushButton::clicked, this, &TimerView::cancel_clicked);
    show_cancel(false);
}

void TimerView::show(const QString& caption, const QString& time) {
    m_caption->setText(caption + QLatin1Char(':'));
    show_time(time);
}

void TimerView::show_time(const QString& time) {
    m_time->setText(time);
}

void TimerView::show_cancel(bool offered) {
    m_cancel->setEnabled(offered);
    m_cancel->setVisible(offered);
}
