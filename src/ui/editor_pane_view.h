#pragma once

#include <QObject>
#include <QString>

class CodeEditor;
class QFont;
class QLabel;
class QPlainTextEdit;

// What the editor pane shows around the text: the statistics bar, the welcome watermark over an empty
// editor, the line numbers, and the fonts of the editor and the console.
class EditorPaneView final : public QObject {
    Q_OBJECT
  public:
    EditorPaneView(CodeEditor* editor, QLabel* statistics, QLabel* watermark, QPlainTextEdit* console);

    void show_statistics(const QString& line);
    // Centred over the editor in its background colour; `day` picks the text colour.
    void show_watermark(const QString& text, bool day);
    void hide_watermark();
    bool watermark_shown() const;
    void refresh_line_numbers();
    void set_fonts(const QFont& editor, const QFont& console);

    void select_all();
    void copy_all();
    void paste();

  Q_SIGNALS:
    // The user released a key or the mouse in the editor, pasted, or put the focus there.
    void key_released();
    void mouse_released();
    void pasted();
    void focus_gained();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place_watermark();

    CodeEditor* m_editor;
    QLabel* m_statistics;
    QLabel* m_watermark;
    QPlainTextEdit* m_console;
};
