#pragma once

#include <QFrame>
#include <QList>
#include <QSet>

class QMenu;
class QPushButton;

// A row of controls at their natural widths that never pushes one out of the window. When the row is
// narrower than its controls, those named in the give-way order leave it, first named first, and the
// buttons among them are offered, in row order, on a "»" button that follows the controls on the left.
// Controls added after add_stretch() stand at the row's right end.
class OverflowRow final : public QFrame {
    Q_OBJECT
  public:
    OverflowRow(const QString& object_name, const QMargins& margins, QWidget* parent = nullptr);

    void add(QWidget* control);
    // A control that takes the room left over, down to its minimum size hint (one per row).
    void add_shrinking(QWidget* control);
    void add_spacing(int pixels); // before the next control, and gone with it
    void add_stretch();
    void set_give_way_order(const QList<QWidget*>& controls);

    QPushButton* overflow_button() const { return m_overflow_button; }
    // The controls that have left the row, in row order.
    QList<QWidget*> given_way() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Slot {
        QWidget* control;
        int space_before;
    };

    bool takes_part(const QWidget* control) const; // not hidden by anyone but this row
    int width_of(const QWidget* control, bool least) const;
    int row_width(const QSet<const QWidget*>& leaving, bool least) const;
    int row_height() const;
    void place_controls();
    void fill_overflow_menu();

    QList<Slot> m_slots;
    int m_pending_space = 0;
    int m_right_from = -1; // index of the first slot at the right end, or -1
    QList<QWidget*> m_give_way_order;
    QWidget* m_shrinking = nullptr;
    QSet<const QWidget*> m_leaving;
    QPushButton* m_overflow_button;
    QMenu* m_overflow_menu;
    bool m_placing = false;
};
