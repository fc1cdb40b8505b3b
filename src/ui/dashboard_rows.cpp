/*
 * Builds the strips of the main window outside the editor and console: header bar, toolbar, find
 * and replace row, workflow cards and status lines. It also holds the button helpers that the
 * console pane shares. Each builder makes its widgets, stores the ones needed later in
 * MainWindowViews and returns a widget with no parent for the caller to place. Buttons made
 * through the helpers are added to views.all_buttons and, where they run a command, placed in the
 * CommandRegistry. Rows with many buttons are OverflowRows, given an order in which those buttons
 * leave when width runs short.
 */
#include "app/platform_wording.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/eliding_label.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_views.h"
#include "ui/overflow_row.h"
#include "ui/widget_factory.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel* make_label(const QString& text, const QFont& font, const QString& name = {}) {
    auto* label = new QLabel(text);
    label->setFont(font);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// A label that elides its text in the middle when its row runs short.
ElidingLabel* make_eliding_label(const QString& text, const QFont& font, const QString& name) {
    auto* label = new ElidingLabel;
    label->setText(text);
    label->setFont(font);
    label->setObjectName(name);
    return label;
}

// The menu is left empty for the caller to fill through button->menu(). The button is its parent,
// since QPushButton::setMenu does not take ownership. The name is passed in because a drop-down
// has no command to take one from.
QPushButton* add_dropdown(MainWindowViews& views, OverflowRow* row, const QString& text, const QString& name,
                          int width, const QString& background) {
    QPushButton* button = add_row_button(views, row, text, width, background);
    button->setObjectName(name);
    button->setMenu(new QMenu(button));
    return button;
}

// Makes one workflow card in the grid's single row. The object name is passed in and not built
// from the command, as the two can differ: test_program_button runs cmd::run_script. The help
// table finds the card by this name.
QPushButton* make_card(MainWindowViews& views, CommandRegistry& commands, QGridLayout* grid, int column,
                       const QString& name, const QString& title, const QString& subtitle,
                       const CommandId& command, const QString& colour) {
    auto* card = new QPushButton(title + QLatin1Char('\n') + subtitle);
    card->setObjectName(name);
    card->setAccessibleName(title);
    card->setAccessibleDescription(subtitle);
    card->setFont(ui_font(10, true));
    card->setCursor(Qt::PointingHandCursor);
    card->setProperty("special_colour", true);
    // The card's colour goes in at %1 as the normal background; the pressed grey is the same
    // whichever colour is given.
    card->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: #111827; border: 1px outset #9ca3af;"
                       " padding: 5px 10px; }"
                       " QPushButton:pressed { background-color: #d1d5db; color: #111827; }"
                       " QPushButton:disabled { color: #6b7280; }")
            .arg(colour));
    // Two text lines plus 14 pixels, which covers the 5 pixel padding and 1 pixel border above and
    // below, 12 in all. With a line spacing of 16 the card is at least 46 high. The font has to be
    // set before this is measured.
    card->setMinimumHeight(card->fontMetrics().lineSpacing() * 2 + 14);
    grid->addWidget(card, 0, column);
    views.all_buttons.append(card);
    commands.place(card, command);
    return card;
}

} // namespace

// The row's own overflow button joins all_buttons too, so code that walks the list meets it along
// with the row's other buttons.
OverflowRow* add_overflow_row(MainWindowViews& views, const QString& name, const QMargins& margins) {
    auto* row = new OverflowRow(name, margins);
    views.all_buttons.append(row->overflow_button());
    return row;
}

// Does not name the button or tie it to a command. A caller whose button has help texts must name
// it, as button_named searches by object name.
QPushButton* add_row_button(MainWindowViews& views, OverflowRow* row, const QString& text, int width,
                            const QString& background) {
    QPushButton* button = make_button(text, ButtonStyle{width, background, {}, false}, row);
    row->add(button);
    views.all_buttons.append(button);
    return button;
}

// Names the button after its command, which keeps buttons with the same caption apart:
// cmd::clear_all, cmd::clear_output and cmd::clear_find each have one that reads Clear.
QPushButton* add_command_button(MainWindowViews& views, CommandRegistry& commands, OverflowRow* row,
                                const QString& text, const CommandKey& command, int width,
                                const QString& background) {
    QPushButton* button = add_row_button(views, row, text, width, background);
    button->setObjectName(command.name() + QStringLiteral("_button"));
    commands.place(button, command);
    return button;
}

// Uses a plain row and not an OverflowRow, so the buttons stay in place and the two eliding labels
// give up the width. The project label has the stretch and takes what is spare.
QWidget* build_header_bar(MainWindowViews& views, CommandRegistry& commands) {
    views.header_frame = new QFrame;
    views.header_frame->setObjectName(QStringLiteral("header_frame"));
    views.header_frame->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(views.header_frame);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(6);
    views.header_frame->setFixedHeight(58);
    views.brand_label = make_label(QStringLiteral("  Brelvik  |  Tessellar  |  AI Clipboard Tools"),
                                   ui_font(15, true), QStringLiteral("brand_label"));
    // Both texts give way to the buttons: a long path or source name is elided in its middle.
    views.project_label = make_eliding_label(QString(), ui_font(10), QStringLiteral("project_label"));

    // The header buttons are placed as commands but not put in all_buttons, so loops over that
    // list pass them by. Their names are given by hand, because the toolbar's Rename button is
    // already named after cmd::rename_project.
    auto flat_button = [&](const QString& text, const QString& name, const CommandId& command) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        button->setFont(ui_font(9));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        commands.place(button, command);
        return button;
    };
    views.rename_header_button = flat_button(QStringLiteral("Rename Project"),
                                             QStringLiteral("rename_header_button"), cmd::rename_project);
    views.location_button = flat_button(QStringLiteral("Show File Location"),
                                        QStringLiteral("location_button"), cmd::open_file_location);
    views.ai_source_label = make_eliding_label(QStringLiteral("AI Source: Not Set"), ui_font(9, true),
                                               QStringLiteral("ai_source_label"));
    views.ai_source_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    views.ai_source_label->setContentsMargins(6, 0, 4, 0); // its own colours: keep the text off its edges

    row->addWidget(views.brand_label);
    row->addWidget(views.project_label, 1);
    row->addWidget(views.rename_header_button);
    row->addWidget(views.location_button);
    row->addWidget(views.ai_source_label);
    return views.header_frame;
}

QWidget* build_toolbar_row(MainWindowViews& views, CommandRegistry& commands, const AiMenuNames& ai_names) {
    OverflowRow* row = add_overflow_row(views, QStringLiteral("button_frame"), QMargins(10, 8, 10, 4));
    views.button_frame = row;
    const QString blue = QStringLiteral("#dbeafe");
    // Gathers the controls in the order they are added, left to right; the list is turned round at
    // the end to give the leaving order.
    QList<QWidget*> controls;
    controls << add_command_button(views, commands, row, QStringLiteral("New"), cmd::new_file, 7, blue);
    views.open_dropdown =
        add_dropdown(views, row, QStringLiteral("Open ▼"), QStringLiteral("open_dropdown"), 9, blue);
    // Stored because this menu is still empty when the row is done, unlike the AI menu below,
    // which is filled at once.
    views.open_menu = views.open_dropdown->menu();
    controls << views.open_dropdown;
    controls << add_command_button(views, commands, row, QStringLiteral("Save"), cmd::save_file, 7, blue);
    controls << add_command_button(views, commands, row, QStringLiteral("Rename"), cmd::rename_project, 9,
                                   blue);
    controls << add_command_button(views, commands, row, QStringLiteral("Open Project Folder"),
                                   cmd::open_project_folder, 18, blue);
    controls << add_command_button(views, commands, row, QStringLiteral("Select All"), cmd::select_all, 10);
    controls << add_command_button(views, commands, row, QStringLiteral("Copy Script"), cmd::copy_all, 11);
    controls << add_command_button(views, commands, row, QStringLiteral("Paste from AI"), cmd::paste_from_ai,
                                   13);
    views.ai_clipboard_dropdown =
        add_dropdown(views, row, QStringLiteral("AI Clipboard Tools ▼"),
                     QStringLiteral("ai_clipboard_dropdown"), 20, QStringLiteral("#e0f2fe"));
    fill_ai_clipboard_menu(views.ai_clipboard_dropdown->menu(), commands, ai_names);
    controls << views.ai_clipboard_dropdown;
    controls << add_command_button(views, commands, row, QStringLiteral("Clear"), cmd::clear_all, 7,
                                   QStringLiteral("#fee2e2"));
    controls << add_command_button(views, commands, row, QStringLiteral("Fix Quotes"),
                                   cmd::fix_smart_quotes_in_editor, 10);
    controls << add_command_button(views, commands, row, QStringLiteral("Fix Spaces"),
                                   cmd::fix_blank_lines_and_spaces, 10);
    controls << add_command_button(views, commands, row, QStringLiteral("Check Syntax"),
                                   cmd::check_syntax_only, 12, QStringLiteral("#ede9fe"));
    controls << add_command_button(views, commands, row, QStringLiteral("Day / Night"), cmd::toggle_theme,
                                   11);
    // What does not fit leaves from the right end.
    std::reverse(controls.begin(), controls.end());
    // After the reversal Day / Night stands first and New last, so New is the last to go. Each
    // control of the row is in the list; a new one has to be added to it as well.
    row->set_give_way_order(controls);
    return row;
}

QWidget* build_find_replace_row(MainWindowViews& views, CommandRegistry& commands) {
    OverflowRow* row = add_overflow_row(views, QStringLiteral("button_frame2"), QMargins(6, 0, 6, 6));
    views.find_replace_row = row;
    // Adds a caption and its box as two items of the row, in that order, and lists the caption in
    // find_row_labels. The box gets its font before its width is worked out, as a width in
    // characters depends on the font.
    const auto add_entry = [&](const QString& caption, const QString& name, const QString& accessible_name) {
        QLabel* label = make_label(caption, ui_font(9, true));
        auto* entry = new QLineEdit;
        entry->setObjectName(name);
        entry->setAccessibleName(accessible_name);
        entry->setFont(ui_font(9));
        entry->setFixedWidth(width_for_characters(entry, 26, 8));
        label->setBuddy(entry);
        row->add(label);
        row->add(entry);
        views.find_row_labels.append(label);
        return entry;
    };
    views.find_entry =
        add_entry(QStringLiteral("Find:"), QStringLiteral("find_entry"), QStringLiteral("Find"));
    // Takes the buttons alone; the captions and entries are left out and so have no place in the
    // leaving order set below.
    QList<QWidget*> buttons;
    buttons << add_command_button(views, commands, row, QStringLiteral("Find"), cmd::find_all, 7,
                                  QStringLiteral("#fef3c7"));
    buttons << add_command_button(views, commands, row, QStringLiteral("Next"), cmd::find_next, 7,
                                  QStringLiteral("#fef3c7"));
    row->add_spacing(12);
    views.replace_entry =
        add_entry(QStringLiteral("Replace:"), QStringLiteral("replace_entry"), QStringLiteral("Replace"));
    buttons << add_command_button(views, commands, row, QStringLiteral("Replace"), cmd::replace_next, 9,
                                  QStringLiteral("#e0f2fe"));
    buttons << add_command_button(views, commands, row, QStringLiteral("Replace All"), cmd::replace_all, 11,
                                  QStringLiteral("#e0f2fe"));
    buttons << add_command_button(views, commands, row, QStringLiteral("Clear"), cmd::clear_find, 7,
                                  QStringLiteral("#fee2e2"));
    row->add_spacing(10);
    views.find_status_label =
        make_eliding_label(QString(), ui_font(9, true), QStringLiteral("find_status_label"));
    // Added as a shrinking item, so the status text can elide in its middle as room runs out.
    row->add_shrinking(views.find_status_label);
    // Left to right the buttons are Find, Next, Replace, Replace All and Clear, so once reversed
    // Clear leaves first and Find last.
    std::reverse(buttons.begin(), buttons.end());
    row->set_give_way_order(buttons);
    return row;
}

QWidget* build_workflow_cards(MainWindowViews& views, CommandRegistry& commands, OsFamily os) {
    // The outer widget is there to carry the space around the group box, since a layout's margins
    // lie inside the widget it belongs to.
    auto* holder = new QWidget;
    auto* margins = new QHBoxLayout(holder);
    margins->setContentsMargins(10, 2, 10, 3);
    views.workflow_frame =
        new QGroupBox(QStringLiteral("Project Workflow — Follow the steps from left to right"));
    views.workflow_frame->setObjectName(QStringLiteral("workflow_frame"));
    auto* grid = new QGridLayout(views.workflow_frame);
    grid->setContentsMargins(8, 5, 8, 5);
    grid->setHorizontalSpacing(8);
    // Equal stretch makes the three columns share extra width evenly; a fourth card would need
    // this bound raised.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    views.test_program_button = make_card(
        views, commands, grid, 0, QStringLiteral("test_program_button"), QStringLiteral("① Test Program"),
        QStringLiteral("Run your code and check that it works."), cmd::run_script, QStringLiteral("#e5e7eb"));
    views.build_exe_button = make_card(
        views, commands, grid, 1, QStringLiteral("build_exe_button"), QStringLiteral("② Build Program"),
        worded(wording::build_card_subtitle, os), cmd::build_exe, QStringLiteral("#d1d5db"));
    views.zip_package_button =
        make_card(views, commands, grid, 2, QStringLiteral("zip_package_button"),
                  QStringLiteral("③ Zip It Up!"), QStringLiteral("Create a portable ZIP ready to share."),
                  cmd::create_portable_zip, QStringLiteral("#cbd5e1"));
    // A second pointer to the same button: enabling, disabling or relabelling through either one
    // shows in both.
    views.build_installer_button = views.zip_package_button;
    margins->addWidget(views.workflow_frame);
    return holder;
}

QWidget* build_workflow_status_line(MainWindowViews& views) {
    views.workflow_status_label = make_label(
        QStringLiteral("Start here: Step 1 — Test Program. Complete each step from left to right."),
        ui_font(8), QStringLiteral("workflow_status_var"));
    views.workflow_status_label->setAlignment(Qt::AlignCenter);
    views.workflow_status_label->setContentsMargins(18, 0, 18, 0);
    // Wrapping lets a long step text take further lines instead of forcing the window wider.
    views.workflow_status_label->setWordWrap(true);
    return views.workflow_status_label;
}

QWidget* build_status_bar(MainWindowViews& views) {
    auto* holder = new QWidget;
    auto* margins = new QHBoxLayout(holder);
    margins->setContentsMargins(10, 0, 10, 0);
    // A problem's words or a control's help can run longer than a small window is wide.
    views.status_bar = make_eliding_label(QStringLiteral("Ready"), ui_font(9), QStringLiteral("status_bar"));
    views.status_bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    views.status_bar->setContentsMargins(10, 3, 10, 3);
    views.status_bar->setAutoFillBackground(true);
    margins->addWidget(views.status_bar, 1);
    // The problems the editor marks, counted at the right end; hidden while there are none.
    views.problem_count_label = make_label(QString(), ui_font(9), QStringLiteral("problem_count_label"));
    views.problem_count_label->setContentsMargins(10, 3, 10, 3);
    views.problem_count_label->setToolTip(
        QStringLiteral("F8 goes to the next problem, Shift+F8 to the previous one."));
    // Starts hidden and empty, so code that sets a count has to show the label as well.
    views.problem_count_label->hide();
    margins->addWidget(views.problem_count_label);
    return holder;
}
