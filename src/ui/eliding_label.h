#pragma once

#include <QLabel>

// A one-line label that gives way when its row is short: it shows its text elided in the middle, so
// that a long path keeps its start and its file name, and offers the whole text as its tooltip.
// text() and the accessible name stay the whole text.
class ElidingLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    QString shown_text() const; // what fits in the label's width now
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
