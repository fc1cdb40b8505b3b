#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QColor;
class QFont;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The console pane as the features see it: text written at its end and kept in view, and the
// running script's controls under it (its input line, Send, End Input, Stop, Open Full Output).
class ConsoleView final : public QObject {
    Q_OBJECT
  public:
    struct RunControls {
        QLineEdit* input = nullptr;
        QPushButton* send = nullptr;
        QPushButton* end_input = nullptr;
        QPushButton* stop = nullptr;
        QPushButton* open_full_output = nullptr;
    };
    // `pane` holds the console and its strips; `editor` takes the typing back once the script takes no
    // more input.
    ConsoleView(QWidget* pane, QPlainTextEdit* output, RunControls controls, QWidget* editor);

    // Appends at the end in the plain colour and scrolls to it. Works on a read-only console.
    void write(const QString& text);
    void write_in_colour(const QString& text, const QColor& colour);
    void clear();
    // Scrolls to the last line.
    void reveal();
    void take_focus();
    // Paints the console at once, for text that must be seen before a step that keeps the window busy.
    void paint_now();
    // Everything the console shows, exactly as written, lines joined by "\n".
    QString text() const;
    // Whether the last line written has no line end yet.
    bool ends_mid_line() const;
    void set_font(const QFont& font);
    // Makes the pane at least tall enough to follow a running operation; kept until the program ends.
    void raise_pane();
    // The widget a running script's live output is streamed into.
    QPlainTextEdit* live_output_area() const { return m_output; }

    // While a script runs: Stop and the input row open, the input line empty and focused.
    void set_running(bool running);
    // The input row alone; closing it while the user types there gives the typing back to the code.
    void set_input_enabled(bool enabled);
    void set_stop_enabled(bool enabled);
    void set_full_output_available(bool available);
    // The line typed for the script, taken out of the input line; none while the row is closed.
    std::optional<QString> take_input_line();

  Q_SIGNALS:
    // Enter in the input line, and Ctrl+D there, which ends the script's input as in a terminal.
    void input_sent();
    void input_ended();

  private:
    QWidget* m_pane;
    QPlainTextEdit* m_output;
    RunControls m_controls;
    QWidget* m_editor;
};
