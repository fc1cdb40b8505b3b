#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The Find / Replace row above the editor: its two boxes, its result line, and the keys that work there
// (Enter in either box, Escape in the find box, Ctrl+H in the editor).
class FindBar final : public QObject {
    Q_OBJECT
  public:
    FindBar(QWidget* row, QLineEdit* find, QLineEdit* replace, QLabel* status, QWidget* editor);

    QString query() const;
    QString replacement() const;
    // Shows the row with the focus in the find box, its text selected, or in the replace box.
    void open(bool at_replace = false);
    void show_status(const QString& text);
    // Empties both boxes and the result line.
    void clear();
    // The find box takes `colour` as its background for `milliseconds`.
    void flash(const QString& colour, int milliseconds);

  Q_SIGNALS:
    void find_requested();    // Enter in the find box
    void replace_requested(); // Enter in the replace box
    void clear_requested();   // Escape in the find box

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_row;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QLabel* m_status;
};
