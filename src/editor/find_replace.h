#pragma once

#include <QObject>
#include <QString>

class EditorDocument;
class EditorPaneView;
class FindBar;
class CommandRegistry;
class QWidget;
class Workbench;

// The find and replace row: literal, case-insensitive matches, all highlighted, one current.
class FindReplace final : public QObject {
    Q_OBJECT
  public:
    FindReplace(Workbench& workbench, QWidget& window, FindBar& bar, EditorDocument& document,
                EditorPaneView& pane);

    void register_commands(CommandRegistry& commands);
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

  private:
    bool query_missing(); // shows the row and returns true when the find box is empty
    void refresh_line_numbers();

    Workbench& m_workbench;
    QWidget& m_window;
    FindBar& m_bar;
    EditorDocument& m_document;
    EditorPaneView& m_pane;
    int m_find_index = -1;
};

inline constexpr int FIND_FLASH_MS = 650;
