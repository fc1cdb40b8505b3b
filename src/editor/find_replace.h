#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class Workbench;
struct MainWindowViews;

// The find and replace row: literal, case-insensitive matches, all highlighted, one current.
class FindReplace final : public QObject {
    Q_OBJECT
  public:
    FindReplace(Workbench& workbench, MainWindow& window);

    void wire();

    void focus_find_box();
    void find_all();
    void find_next();
    void replace_next();
    void replace_all();
    void clear_find();
    bool select_found_match(int index);
    void update_find_status(int total);
    void flash_find_box(const QString& colour = QStringLiteral("#ffdddd"));

    int find_index() const { return m_find_index; }

  private:
    bool query_missing(); // shows the row and returns true when the find box is empty
    void refresh_line_numbers();

    Workbench& m_workbench;
    MainWindow& m_window;
    MainWindowViews& m_views;
    int m_find_index = -1;
};

inline constexpr int FIND_FLASH_MS = 650;
