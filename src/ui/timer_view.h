#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QPushButton;

// The operation timer in the console's task strip: a caption ("Build timer:"), the time, and the
// Cancel that stands beside them while a long operation can be cancelled.
class TimerView final : public QObject {
    Q_OBJECT
  public:
    TimerView(QLabel* caption, QLabel* time, QPushButton* cancel);

    // `caption` is shown with a colon after it.
    void show(const QString& caption, const QString& time);
    void show_time(const QString& time);
    // Cancel shows only while offered, so that an idle strip keeps its room for the commands.
    void show_cancel(bool offered);

    Q_SIGNAL void cancel_clicked();

  private:
    QLabel* m_caption;
    QLabel* m_time;
    QPushButton* m_cancel;
};
