/*
 * Builds the console pane: a frame whose column holds the header row, the output text area and the
 * input row for a running script. The widgets are made here and the ones needed later are stored
 * in MainWindowViews, while the CommandRegistry ties buttons to their commands. The script
 * controls and Cancel start disabled, so other code has to open them when a run or an operation
 * begins. Header buttons go through the shared row helpers, which also list them in
 * views.all_buttons.
 */
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_views.h"
#include "ui/overflow_row.h"
#include "ui/widget_factory.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* make_console_label(const QString& text, const QFont& font, const QString& name) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setObjectName(name);
    return label;
}

// The task images stand in the strip only when they load.
void add_task_icon(MainWindowViews& views, OverflowRow* row, const QString& assets_dir,
                   const QString& file_name, const QString& description) {
    // A missing or unreadable file gives a null pixmap and no error, so the check below is what
    // keeps an empty label out of the row and out of task_icons.
    const QPixmap image(QDir(assets_dir).filePath(file_name));
    if (image.isNull()) return;
    auto* icon = new QLabel;
    icon->setPixmap(image);
    icon->setObjectName(file_name);
    // attach_control_help later passes this name on as the icon's help text, so it has to be
    // wording fit for the user.
    icon->setAccessibleName(description);
    row->add(icon);
    views.task_icons.append(icon);
}

// Under the console: what the user types for the running script, its Stop, and the last run's whole
// output.
QWidget* build_script_input_row(MainWindowViews& views, CommandRegistry& commands) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("script_input_row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    views.script_input = new QLineEdit(row);
    views.script_input->setObjectName(QStringLiteral("script_input"));
    views.script_input->setAccessibleName(QStringLiteral("Input for the running script"));
    views.script_input->setPlaceholderText(
        QStringLiteral("Input for the running script: type and press Enter (Ctrl+D ends input)"));
    views.script_input->setFont(code_font(10));
    views.script_input->setEnabled(false);
    layout->addWidget(views.script_input, 1);
    // Makes one button of this row, disabled, named after its command and listed in all_buttons.
    // The row is a plain QHBoxLayout and not an OverflowRow, so add_command_button does not fit
    // here; its steps are repeated, with the disabling added.
    const auto add = [&](const QString& text, const CommandId& command, const QString& background = {}) {
        QPushButton* button = make_button(text, ButtonStyle{6, background, {}, false}, row);
        button->setObjectName(QString::fromUtf8(command.name) + QStringLiteral("_button"));
        button->setEnabled(false);
        views.all_buttons.append(button);
        commands.place(button, command);
        layout->addWidget(button);
        return button;
    };
    views.send_input_button = add(QStringLiteral("Send"), cmd::send_script_input);
    views.end_input_button = add(QStringLiteral("End Input"), cmd::end_script_input);
    views.stop_script_button = add(QStringLiteral("Stop"), cmd::stop_script, QStringLiteral("#fee2e2"));
    layout->addSpacing(12);
    views.open_run_output_button = add(QStringLiteral("Open Full Output"), cmd::open_run_output);
    return row;
}

} // namespace

// Returns the frame without a parent, so the caller must place it in a layout or give it one. The
// header row and the output area are also made without a parent and get theirs when the column,
// which belongs to the frame, takes them at the end.
QWidget* build_console_pane(MainWindowViews& views, CommandRegistry& commands, const QString& assets_dir) {
    views.console_frame = new QFrame;
    views.console_frame->setObjectName(QStringLiteral("console_frame"));
    views.console_frame->setAutoFillBackground(true);
    views.console_frame->setMinimumHeight(130);
    auto* column = new QVBoxLayout(views.console_frame);
    column->setContentsMargins(0, 5, 0, 0);
    column->setSpacing(4);

    OverflowRow* header = add_overflow_row(views, QStringLiteral("console_header"), QMargins(0, 0, 0, 0));
    views.console_header = header;
    views.console_title_label = make_console_label(QStringLiteral("Output / Console"), ui_font(10, true),
                                                   QStringLiteral("console_title_label"));
    header->add(views.console_title_label);
    QPushButton* open_created = add_command_button(
        views, commands, header, QStringLiteral("Open Created Files"), cmd::open_created_files_folder, 18);
    QPushButton* copy =
        add_command_button(views, commands, header, QStringLiteral("Copy"), cmd::copy_output, 8);
    QPushButton* clear =
        add_command_button(views, commands, header, QStringLiteral("Clear"), cmd::clear_output, 8);
    QPushButton* console_colour = add_command_button(
        views, commands, header, QStringLiteral("Console Colour"), cmd::toggle_console_theme, 14);

    // The task group stands at the right end.
    header->add_stretch();
    views.project_tasks_label = make_console_label(QStringLiteral("Project Tasks:"), ui_font(9, true),
                                                   QStringLiteral("project_tasks_label"));
    header->add(views.project_tasks_label);
    add_task_icon(views, header, assets_dir, QStringLiteral("test_program.png"),
                  QStringLiteral("Test Program"));
    add_task_icon(views, header, assets_dir, QStringLiteral("build_program.png"),
                  QStringLiteral("Build Program"));
    add_task_icon(views, header, assets_dir, QStringLiteral("zip_it_up.png"), QStringLiteral("Zip It Up!"));
    QPushButton* open_build_folder = add_command_button(
        views, commands, header, QStringLiteral("Open Build Folder"), cmd::open_build_folder, 16);
    header->add_spacing(14);
    QPushButton* schedule_job = add_command_button(views, commands, header, QStringLiteral("Schedule Job"),
                                                   cmd::schedule_job, 12, QStringLiteral("#f3e8ff"));
    // Made with add_row_button because it opens a menu and runs no command of its own. The name is
    // then set by hand, and requirements_dropdown is the key its help text is found by.
    QPushButton* requirements = add_row_button(views, header, QStringLiteral("Requirements ▼"), 14);
    requirements->setObjectName(QStringLiteral("requirements_dropdown"));
    // The button is made the menu's parent because QPushButton::setMenu does not take ownership.
    requirements->setMenu(new QMenu(requirements));
    fill_requirements_menu(requirements->menu(), commands);
    header->add_spacing(12);
    views.build_timer_title_label = make_console_label(QStringLiteral("Build timer:"), ui_font(9, true),
                                                       QStringLiteral("build_timer_title_label"));
    header->add(views.build_timer_title_label);
    views.build_timer_label =
        make_console_label(QStringLiteral("00:00"), code_font(18, true), QStringLiteral("build_timer_label"));
    views.build_timer_label->setAlignment(Qt::AlignCenter);
    // Wide enough for seven characters where 00:00 has five, and fixed, so the widgets beside it
    // do not shift as the time changes.
    views.build_timer_label->setFixedWidth(width_for_characters(views.build_timer_label, 7));
    header->add(views.build_timer_label);
    // No command is placed on this button here, so the steps of add_command_button that still
    // apply are done one by one: the name, all_buttons and the row.
    views.cancel_operation_button =
        make_button(QStringLiteral("Cancel"), ButtonStyle{1, QStringLiteral("#fee2e2"), {}, false}, nullptr);
    views.cancel_operation_button->setObjectName(QStringLiteral("cancel_operation_button"));
    views.cancel_operation_button->setAccessibleName(QStringLiteral("Cancel the running operation"));
    views.cancel_operation_button->setToolTip(
        QStringLiteral("Stops the running operation and removes what it had only half written."));
    views.cancel_operation_button->setEnabled(false);
    views.all_buttons.append(views.cancel_operation_button);
    header->add(views.cancel_operation_button);
    // In a short row the timer and its caption stay; the least used commands leave first.
    header->set_give_way_order(
        {console_colour, open_created, requirements, schedule_job, open_build_folder, clear, copy});

    views.output_area = new QPlainTextEdit;
    views.output_area->setObjectName(QStringLiteral("output_area"));
    views.output_area->setAccessibleName(QStringLiteral("Output / Console"));
    views.output_area->setFont(code_font(10));
    views.output_area->setFrameShape(QFrame::NoFrame);
    // Long output lines wrap at the widget's edge, at a word boundary if there is one and
    // otherwise inside the word, so an unbroken path needs no sideways scrolling.
    views.output_area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    views.output_area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    views.output_area->document()->setDocumentMargin(8);
    // With undo on, the document would record the output as undo steps, and that history would
    // grow with the console.
    views.output_area->setUndoRedoEnabled(false);
    // Measured after the font is set, as the line height comes from it: a line spacing of 16
    // pixels gives a minimum of 32.
    views.output_area->setMinimumHeight(views.output_area->fontMetrics().lineSpacing() * 2);
    // Its first height, eleven lines, is given by the main window as it shows.

    column->addWidget(views.console_header);
    // The stretch sends extra height to the output, while the header and the input row keep
    // theirs.
    column->addWidget(views.output_area, 1);
    column->addWidget(build_script_input_row(views, commands));
    return views.console_frame;
}
