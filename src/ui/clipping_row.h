#pragma once

#include <QFrame>

class QHBoxLayout;

// A row of controls at their natural widths. When the window is narrower than the row, the
// controls at its right end are cut off rather than squeezed on top of each other.
class ClippingRow final : public QFrame {
    Q_OBJECT
  public:
    ClippingRow(const QString& object_name, const QMargins& margins, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return m_row; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void place_strip();

    QWidget* m_strip;
    QHBoxLayout* m_row;
    QMargins m_margins;
};
