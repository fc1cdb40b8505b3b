#pragma once

#include <QList>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QWidget;
class CodeEditor;

// The main window's widgets, by the names they are known by, for the window's own parts in ui/ and
// its tests; the features see the window through its narrow views instead. Each one also
// carries that name as its objectName, so tests and assistive tools find it.
struct MainWindowViews {
    QFrame* header_frame = nullptr;
    QLabel* brand_label = nullptr;
    QLabel* project_label = nullptr;
    QLabel* ai_source_label = nullptr;
    QPushButton* location_button = nullptr;
    QPushButton* rename_header_button = nullptr;

    QFrame* button_frame = nullptr;
    QPushButton* open_dropdown = nullptr;
    QPushButton* ai_clipboard_dropdown = nullptr;
    QMenu* open_menu = nullptr;

    QFrame* find_replace_row = nullptr; // object name button_frame2, as accessibility tools know it
    QLineEdit* find_entry = nullptr;
    QLineEdit* replace_entry = nullptr;
    QLabel* find_status_label = nullptr;
    QList<QLabel*> find_row_labels; // "Find:" and "Replace:"

    QGroupBox* workflow_frame = nullptr;
    QPushButton* test_program_button = nullptr;
    QPushButton* build_exe_button = nullptr;
    QPushButton* zip_package_button = nullptr;
    QPushButton* build_installer_button = nullptr; // the Zip It Up! card under its second name
    QLabel* workflow_status_label = nullptr;       // the workflow's next step, under the cards

    QLabel* status_bar = nullptr;
    QLabel* problem_count_label = nullptr; // at the status line's right end

    QSplitter* main_pane = nullptr;
    QFrame* editor_frame = nullptr;
    QFrame* editor_inner_frame = nullptr;
    QFrame* console_frame = nullptr;
    CodeEditor* text_area = nullptr;
    QWidget* line_numbers = nullptr;
    QLabel* editor_watermark = nullptr;
    QLabel* editor_stats_label = nullptr; // lines, characters and cursor position

    QFrame* console_header = nullptr;
    QLabel* console_title_label = nullptr;
    QPlainTextEdit* output_area = nullptr;
    // Under the console: the running script's input line, its Stop, and the last run's whole output.
    QLineEdit* script_input = nullptr;
    QPushButton* send_input_button = nullptr;
    QPushButton* end_input_button = nullptr;
    QPushButton* stop_script_button = nullptr;
    QPushButton* open_run_output_button = nullptr;
    QLabel* project_tasks_label = nullptr;
    QList<QLabel*> task_icons;
    QLabel* build_timer_title_label = nullptr;
    QLabel* build_timer_label = nullptr;
    QPushButton* cancel_operation_button = nullptr; // enabled while a cancellable operation runs

    QList<QPushButton*> all_buttons;
};
