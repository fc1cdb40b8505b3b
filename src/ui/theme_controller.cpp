/*
 * Colours the main window from the current theme's palette and the console from the console
 * colours in the settings. set_theme stores the theme name in the workbench, restyles the widgets
 * it reaches through the views, recolours the console and then emits theme_applied. The two
 * toggles pick the next theme or console profile, put it into the settings and save them. The
 * current names live in the workbench and this class holds only references, so the workbench and
 * the window's views must outlive it.
 */
#include "ui/theme_controller.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "ui/code_editor.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"
#include "ui/widget_factory.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>

namespace {

// The widget needs an object name, because the selector is built from it: a widget named "header"
// gets "#header { background-color: #1f4e79; }". A null widget is skipped, and an empty foreground
// leaves the text colour out of the sheet.
void colour_widget(QWidget* widget, const QString& background, const QString& foreground = {}) {
    if (!widget) return;
    QString sheet = QStringLiteral("background-color: %1;").arg(background);
    if (!foreground.isEmpty()) sheet += QStringLiteral(" color: %1;").arg(foreground);
    // Scoped to the widget itself so that children keep their own colours.
    widget->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(widget->objectName(), sheet));
}

void colour_text_area(QPlainTextEdit* text, const QString& background, const QString& foreground) {
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base, QColor(background));
    palette.setColor(QPalette::Text, QColor(foreground));
    text->setPalette(palette);
    // The type selector keeps these colours off the scroll bars, which are children of another
    // class.
    text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: %1; color: %2; }").arg(background, foreground));
}

// The toolkit's colours with every role marked as the widget's own, so none is taken from the parent.
QPalette toolkit_palette() {
    QPalette own = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colour_role = static_cast<QPalette::ColorRole>(role);
        // Writing a colour back over itself changes no colour but marks the role as set. Qt fills
        // the roles that are not marked from the parent's palette.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            own.setColor(group, colour_role, own.color(group, colour_role));
    }
    return own;
}

EditorColours editor_colours(const Palette& colours, bool night) {
    // A key that the palette lacks reads as an empty string and gives an invalid colour, so the
    // keys used here must match those in the theme tables.
    const auto colour = [&](const char* key) { return QColor(colours[QString::fromLatin1(key)]); };
    EditorColours editor;
    editor.background = colour("editor_bg");
    editor.text = colour("editor_fg");
    editor.insert = colour("insert");
    editor.line_background = colour("line_bg");
    editor.line_text = colour("line_fg");
    // The current line's colour is not a palette key, so it is chosen here from the night flag.
    editor.current_line = night ? QColor(QStringLiteral("#0b1530")) : QColor(QStringLiteral("#f4f7fb"));
    editor.found_background = colour("found_bg");
    editor.found_text = colour("found_fg");
    editor.current_found_background = colour("current_found_bg");
    editor.current_found_text = colour("current_found_fg");
    editor.night = night;
    return editor;
}

} // namespace

ThemeController::ThemeController(Workbench& workbench, MainWindow& window)
    : m_workbench(workbench), m_views(window.views()) {}

// Both handlers capture this, so the controller must be alive whenever one of the commands fires.
void ThemeController::register_commands(CommandRegistry& commands) {
    commands.add(cmd::toggle_theme).text(QStringLiteral("Toggle Day / Night")).on_triggered([this] {
        toggle_theme();
    });
    commands.add(cmd::toggle_console_theme)
        .text(QStringLiteral("Change Console Colours"))
        .on_triggered([this] { toggle_console_theme(); });
}

// The name is looked up on each call, so the result follows current_theme. The reference is to a
// static table and stays valid after the theme changes.
const Palette& ThemeController::palette() const {
    return theme_palette(m_workbench.current_theme);
}

void ThemeController::set_theme(const QString& theme_name) {
    // A name other than "day" or "night" can only come from a hand-edited file: it reads as "day".
    m_workbench.current_theme = theme_name == QLatin1String("night") ? theme_name : QStringLiteral("day");
    // palette() reads current_theme, so the name has to be stored before this call.
    const Palette& colours = palette();
    MainWindowViews& v = m_views;

    // The top-level window is reached through the header frame. Its palette passes down to
    // children that set none of their own, which is why the last loop of this method is needed.
    if (QWidget* root = v.header_frame ? v.header_frame->window() : nullptr) {
        QPalette root_palette = root->palette();
        root_palette.setColor(QPalette::Window, QColor(colours[QStringLiteral("root_bg")]));
        root->setPalette(root_palette);
    }
    colour_widget(v.header_frame, colours[QStringLiteral("header_bg")]);
    colour_widget(v.brand_label, colours[QStringLiteral("header_bg")], colours[QStringLiteral("header_fg")]);
    colour_widget(v.project_label, colours[QStringLiteral("project_bg")],
                  colours[QStringLiteral("project_fg")]);
    if (v.location_button)
        v.location_button->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                           " padding: 3px 8px; } QPushButton:pressed { background-color: %3; }")
                .arg(colours[QStringLiteral("header_bg")], colours[QStringLiteral("header_fg")],
                     colours[QStringLiteral("project_bg")]));

    colour_widget(v.button_frame, colours[QStringLiteral("frame_bg")]);
    colour_widget(v.find_replace_row, colours[QStringLiteral("frame_bg")]);
    // A sheet without a selector applies to the label itself, so these labels need no object name,
    // unlike the widgets given to colour_widget.
    for (QLabel* label : v.find_row_labels)
        label->setStyleSheet(
            QStringLiteral("background-color: %1; color: %2;")
                .arg(colours[QStringLiteral("frame_bg")], colours[QStringLiteral("label_fg")]));
    colour_widget(v.find_status_label, colours[QStringLiteral("frame_bg")],
                  colours[QStringLiteral("label_fg")]);

    for (QLabel* status : {v.status_bar, v.problem_count_label})
        colour_widget(status, colours[QStringLiteral("project_bg")], colours[QStringLiteral("project_fg")]);

    for (QWidget* pane : {static_cast<QWidget*>(v.editor_frame), static_cast<QWidget*>(v.editor_inner_frame),
                          static_cast<QWidget*>(v.console_frame), static_cast<QWidget*>(v.console_header)})
        colour_widget(pane, colours[QStringLiteral("frame_bg")]);
    for (QLabel* label :
         {v.console_title_label, v.project_tasks_label, v.build_timer_title_label, v.build_timer_label})
        colour_widget(label, colours[QStringLiteral("frame_bg")], colours[QStringLiteral("label_fg")]);

    if (v.main_pane)
        v.main_pane->setStyleSheet(
            QStringLiteral("QSplitter::handle { background-color: %1; border: 1px outset %1; }")
                .arg(colours[QStringLiteral("sash_bg")]));

    if (v.text_area)
        v.text_area->set_colours(
            editor_colours(colours, m_workbench.current_theme == QLatin1String("night")));

    // The console takes its colours from the settings, not from the palette above, so a theme
    // change puts it back to its "normal" state colours.
    apply_console_theme();

    // Buttons with a special colour are passed over, so that a theme change does not overwrite it.
    for (QPushButton* button : v.all_buttons) {
        if (!has_special_colour(button))
            apply_button_colours(button, colours[QStringLiteral("button_bg")],
                                 colours[QStringLiteral("button_fg")], colours[QStringLiteral("project_bg")]);
    }
    // Widgets the theme leaves alone keep the toolkit's own colours. The window's themed palette would
    // reach them as their parent's, dark text on a night background, so they hold the toolkit's own.
    QWidget* root = v.header_frame ? v.header_frame->window() : nullptr;
    for (QWidget* untouched :
         {static_cast<QWidget*>(root ? root->findChild<QMenuBar*>() : nullptr),
          static_cast<QWidget*>(v.workflow_frame), static_cast<QWidget*>(v.workflow_status_label),
          static_cast<QWidget*>(v.ai_source_label), static_cast<QWidget*>(v.rename_header_button),
          static_cast<QWidget*>(v.editor_stats_label)}) {
        // Null entries are expected here: without a header frame there is no root, and so no menu
        // bar to find.
        if (!untouched) continue;
        untouched->setPalette(toolkit_palette());
        // The widget must paint its own background, or the window's themed colour would show
        // through behind it.
        untouched->setAutoFillBackground(true);
    }
    // This comes last, so that listeners find the widgets recoloured and palette() already giving
    // the new theme.
    Q_EMIT theme_applied();
}

// Shows the new theme first and saves it second, so a failed save does not hold back the change on
// screen. Any current name other than "day" leads to "day".
void ThemeController::toggle_theme() {
    const QString next =
        m_workbench.current_theme == QLatin1String("day") ? QStringLiteral("night") : QStringLiteral("day");
    set_theme(next);
    // The settings are changed as a whole: take a copy, alter one field and hand the copy back
    // through set, which leaves the other fields as they were.
    SettingsValue chosen = m_workbench.settings;
    chosen.theme = theme_named(next);
    m_workbench.settings.set(chosen);
    try {
        m_workbench.save_settings();
    } catch (const std::exception&) {
        // The new theme shows but is not stored.
    }
}

// The state is the first part of a settings key: "error" looks up "error_bg" and "error_fg". Each
// side falls back to its "normal" entry by itself, so a state that defines only a background is
// shown with the normal text colour. If the normal entry is missing too, the empty string gives an
// invalid colour and the console is left alone.
void ThemeController::set_console_state(const QString& state) {
    QPlainTextEdit* console = m_views.output_area;
    if (!console) return;
    const NamedTexts& colours = m_workbench.settings.console_colours;
    const auto pick = [&](const QString& side) {
        return colours.value(state + side)
            .value_or(colours.value(QStringLiteral("normal") + side).value_or(QString()));
    };
    const QColor background(pick(QStringLiteral("_bg")));
    const QColor text(pick(QStringLiteral("_fg")));
    // A colour the toolkit cannot read leaves the console as it was.
    if (!background.isValid() || !text.isValid()) return;
    // name() writes both colours as "#rrggbb", so a setting such as "red" reaches the style sheet
    // as "#ff0000".
    colour_text_area(console, background.name(), text.name());
}

// Moves on to the next profile and stores its two colours as the "normal" pair, which is what
// set_console_state reads. The console is recoloured only after the save has succeeded.
void ThemeController::toggle_console_theme() {
    const ConsoleProfile& next = next_console_profile(m_workbench.current_console_theme);
    m_workbench.current_console_theme = next.name;
    SettingsValue chosen = m_workbench.settings;
    chosen.console_colours.set(QStringLiteral("normal_bg"), next.background);
    chosen.console_colours.set(QStringLiteral("normal_fg"), next.text);
    m_workbench.settings.set(chosen);
    try {
        m_workbench.save_settings();
    } catch (const std::exception&) {
        return; // the profile has advanced in memory; the console keeps its colours
    }
    // The colours are read back from the settings, so this must follow the call to set.
    set_console_state(QStringLiteral("normal"));
    if (QPlainTextEdit* console = m_views.output_area) {
        // Moving to the end first drops any selection, which insertPlainText would otherwise
        // replace, and keeps the message from landing where the user last clicked.
        console->moveCursor(QTextCursor::End);
        console->insertPlainText(QStringLiteral("Console colour changed to: %1\n").arg(next.shown_as));
        console->moveCursor(QTextCursor::End);
        console->ensureCursorVisible();
    }
}
