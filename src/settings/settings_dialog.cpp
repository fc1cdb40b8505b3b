#include "settings/settings_dialog.h"

#include "app/ui_settings.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "packages/dependency_analysis.h"
#include "packages/workbench_python.h"
#include "platform/failure.h"
#include "ui/console_output.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/theme_controller.h"
#include "ui/widget_factory.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int WINDOW_WIDTH = 700;
constexpr int WINDOW_HEIGHT = 560;
constexpr int NOTEBOOK_MARGIN = 12;
constexpr int TAB_PADDING = 16;
constexpr int ROW_GAP = 5;
constexpr int FIELD_GAP = 18;
constexpr int HISTORY_BUTTON_GAP = 20;

const QStringList CONSOLE_STATES = {QStringLiteral("normal"),  QStringLiteral("running"),
                                    QStringLiteral("success"), QStringLiteral("warning"),
                                    QStringLiteral("error"),   QStringLiteral("information")};

struct CheckSetting {
    const char* key;
    const char* label;
};

const CheckSetting GENERAL_CHECKS[] = {
    {"tooltips_enabled", "Show tooltips"},
    {"expanded_tooltips", "Show expanded tooltips"},
    {"tooltip_status_details", "Include current status in build tooltips"},
    {"auto_maximise", "Automatically maximise on startup"},
    {"auto_syntax_check_on_load", "Automatically check syntax when a script is loaded"},
    {"confirm_unsaved_changes", "Warn before losing unsaved changes"},
};

const CheckSetting BUILD_CHECKS[] = {
    {"show_large_build_notice", "Show large-build information notices"},
    {"auto_expand_console", "Expand console while running or building"},
};

struct NumberSetting {
    const char* key;
    const char* label;
    qint64 minimum;
    qint64 maximum;
    qint64 step;
};

const NumberSetting TIMEOUT_FIELD = {"run_timeout_seconds",
                                     "Test Program timeout in seconds (0 = no limit):", 0, 7200, 30};
const NumberSetting DELAY_FIELD = {"tooltip_delay_ms", "Tooltip delay (milliseconds):", 200, 3000, 100};

// A number entry with arrows. Unlike QSpinBox it keeps whatever is typed, a number outside the
// range or no number at all, because Save Settings takes the typed number as it is; only the
// arrows keep to the range.
class NumberField final : public QAbstractSpinBox {
  public:
    NumberField(const NumberSetting& setting, QWidget* parent)
        : QAbstractSpinBox(parent), m_minimum(setting.minimum), m_maximum(setting.maximum),
          m_step(setting.step) {}

    void set_text(const QString& text) { lineEdit()->setText(text); }

    void stepBy(int steps) override {
        lineEdit()->setText(stepped_number_text(text(), steps, m_minimum, m_maximum, m_step));
    }

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

  private:
    qint64 m_minimum;
    qint64 m_maximum;
    qint64 m_step;
};

// A stored number as the field shows it: a whole number, its fraction cut off; anything else shows
// the default, as a hand-edited file is the only way to get there.
qint64 stored_whole_number(const Json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found != settings.end() && found->is_number_integer()) return found->get<qint64>();
    if (found != settings.end() && found->is_number_float()) {
        const double number = found->get<double>();
        if (std::isfinite(number) && std::abs(number) < 9e18) return static_cast<qint64>(std::trunc(number));
    }
    return default_ui_settings().value(key, qint64{0});
}

QCheckBox* add_check(QVBoxLayout* column, const CheckSetting& setting, const Json& settings,
                     QWidget* parent) {
    auto* check = new QCheckBox(QString::fromUtf8(setting.label), parent);
    check->setObjectName(QString::fromLatin1(setting.key));
    check->setAccessibleName(check->text());
    check->setChecked(setting_bool(settings, setting.key));
    if (column->count() > 0) column->addSpacing(ROW_GAP);
    column->addWidget(check, 0, Qt::AlignLeft);
    return check;
}

NumberField* add_number_field(QVBoxLayout* column, const NumberSetting& setting, const Json& settings,
                              QWidget* parent) {
    column->addSpacing(FIELD_GAP);
    auto* label = new QLabel(QString::fromUtf8(setting.label), parent);
    column->addWidget(label, 0, Qt::AlignLeft);
    auto* field = new NumberField(setting, parent);
    field->setObjectName(QString::fromLatin1(setting.key));
    field->setAccessibleName(label->text());
    label->setBuddy(field);
    field->set_text(QString::number(stored_whole_number(settings, setting.key)));
    // Ten characters of text, plus room for the arrows.
    field->setFixedWidth(
        width_for_characters(field, 10, field->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12));
    column->addWidget(field, 0, Qt::AlignLeft);
    return field;
}

QVBoxLayout* tab_column(QTabWidget* tabs, const QString& title, const QString& object_name) {
    auto* page = new QWidget(tabs);
    page->setObjectName(object_name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(TAB_PADDING, TAB_PADDING, TAB_PADDING, TAB_PADDING);
    column->setSpacing(0);
    tabs->addTab(page, title);
    return column;
}

QPushButton* plain_button(const QString& text, const QString& object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(object_name);
    button->setAccessibleName(text);
    button->setAutoDefault(false); // Return in a number field must not save or cancel
    return button;
}

QString colour_in(const Json& colours, const QString& key) {
    const auto found = colours.find(key.toStdString());
    if (found != colours.end() && found->is_string())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(default_console_colours().value(key.toStdString(), std::string()));
}

void show_preview(QLabel* preview, const QString& background, const QString& text) {
    preview->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %2; }")
                               .arg(background, text));
}

// The colour chooser belongs to the settings dialog while it is asked, when the real one is used.
class ColourChooserOwner final {
  public:
    ColourChooserOwner(Dialogs& dialogs, QWidget* owner, QWidget* usual_owner)
        : m_dialogs(dynamic_cast<QtDialogs*>(&dialogs)), m_usual_owner(usual_owner) {
        if (m_dialogs) m_dialogs->set_owner(owner);
    }
    ~ColourChooserOwner() {
        if (m_dialogs) m_dialogs->set_owner(m_usual_owner);
    }
    ColourChooserOwner(const ColourChooserOwner&) = delete;
    ColourChooserOwner& operator=(const ColourChooserOwner&) = delete;

  private:
    QtDialogs* m_dialogs;
    QWidget* m_usual_owner;
};

// The build history window belongs to the main window, which the modal settings dialog blocks.
// While the dialog is open the window is handed to it, so it can be read and closed; afterwards it
// goes back to the main window and stays open.
class HistoryWindows final {
  public:
    HistoryWindows(QWidget* main_window, QWidget* dialog) : m_main_window(main_window), m_dialog(dialog) {}
    ~HistoryWindows() {
        for (const QPointer<QWidget>& window : m_windows)
            move_to(window, m_main_window);
    }
    HistoryWindows(const HistoryWindows&) = delete;
    HistoryWindows& operator=(const HistoryWindows&) = delete;

    void open(const std::function<void()>& show_history) {
        const QList<QWidget*> before = top_level_children(m_main_window);
        show_history();
        for (QWidget* window : top_level_children(m_main_window)) {
            if (before.contains(window)) continue;
            move_to(window, m_dialog);
            m_windows.append(window);
        }
    }

  private:
    static QList<QWidget*> top_level_children(QWidget* owner) {
        QList<QWidget*> windows;
        for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && child->isVisible()) windows.append(child);
        return windows;
    }

    static void move_to(QWidget* window, QWidget* owner) {
        if (!window || !owner) return;
        const QRect geometry = window->geometry();
        window->setParent(owner, window->windowFlags());
        window->setGeometry(geometry);
        window->show();
    }

    QWidget* m_main_window;
    QWidget* m_dialog;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace

std::optional<qint64> whole_number_in(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok) return whole;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number) || std::abs(number) >= 9e18) return std::nullopt;
    return static_cast<qint64>(std::trunc(number));
}

QString stepped_number_text(const QString& text, int steps, qint64 minimum, qint64 maximum, qint64 step) {
    const std::optional<qint64> current = whole_number_in(text);
    qint64 value = minimum;
    if (current) {
        // In long double, so that a huge typed number cannot overflow before it is limited.
        const long double next = static_cast<long double>(*current) +
                                 static_cast<long double>(steps) * static_cast<long double>(step);
        value = next <= minimum ? minimum : next >= maximum ? maximum : static_cast<qint64>(next);
    }
    return QString::number(value);
}

bool save_settings_or_report(Workbench& workbench) {
    try {
        workbench.save_ui_settings();
        return true;
    } catch (const std::exception& failure) {
        workbench.log.log_exception(QStringLiteral("Save Settings failed"), failure);
        workbench.dialogs.show_error(
            QStringLiteral("Save Settings"),
            QStringLiteral("Settings could not be saved:\n\n%1").arg(describe_failure(failure).message));
        return false;
    }
}

SettingsCommands::SettingsCommands(Workbench& workbench, MainWindow& window, ThemeController& themes,
                                   BackgroundOperations& operations, WorkbenchPython& python)
    : m_workbench(workbench), m_window(window), m_themes(themes), m_operations(operations), m_python(python) {
}

void SettingsCommands::settings_dialog() {
    const Json& settings = m_workbench.ui_settings;
    // The dialog's own copy: every colour the record holds, the chosen backgrounds put in on Save.
    const auto stored_colours = settings.find("console_colours");
    Json colours = stored_colours != settings.end() && stored_colours->is_object()
                       ? *stored_colours
                       : default_console_colours();

    QDialog dialog(&m_window);
    dialog.setObjectName(QStringLiteral("settings_window"));
    dialog.setWindowTitle(QStringLiteral("Settings"));
    dialog.resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    dialog.setModal(true);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(NOTEBOOK_MARGIN, NOTEBOOK_MARGIN, NOTEBOOK_MARGIN, NOTEBOOK_MARGIN);
    auto* tabs = new QTabWidget(&dialog);
    tabs->setObjectName(QStringLiteral("settings_tabs"));
    tabs->setAccessibleName(QStringLiteral("Settings"));
    layout->addWidget(tabs, 1);

    std::vector<std::pair<const char*, QCheckBox*>> checks;

    QVBoxLayout* general = tab_column(tabs, QStringLiteral("General"), QStringLiteral("general_tab"));
    for (const CheckSetting& setting : GENERAL_CHECKS)
        checks.emplace_back(setting.key, add_check(general, setting, settings, general->parentWidget()));
    NumberField* timeout_field = add_number_field(general, TIMEOUT_FIELD, settings, general->parentWidget());
    NumberField* delay_field = add_number_field(general, DELAY_FIELD, settings, general->parentWidget());
    general->addStretch(1);

    QVBoxLayout* colour_rows =
        tab_column(tabs, QStringLiteral("Console Colours"), QStringLiteral("console_colours_tab"));
    QWidget* colour_page = colour_rows->parentWidget();
    for (const QString& state : CONSOLE_STATES) {
        const QString shown_name = state.left(1).toUpper() + state.mid(1);
        const QString background_key = state + QStringLiteral("_bg");
        const QString text_colour = colour_in(colours, state + QStringLiteral("_fg"));

        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* name = new QLabel(shown_name, colour_page);
        name->setFixedWidth(width_for_characters(name, 14));
        row->addWidget(name);
        auto* preview = new QLabel(QStringLiteral("  Preview text  "), colour_page);
        preview->setObjectName(state + QStringLiteral("_preview"));
        preview->setAccessibleName(shown_name + QStringLiteral(" preview"));
        show_preview(preview, colour_in(colours, background_key), text_colour);
        row->addWidget(preview);
        QPushButton* choose = plain_button(QStringLiteral("Choose background"),
                                           state + QStringLiteral("_choose_background"), colour_page);
        choose->setAccessibleName(QStringLiteral("Choose %1 background").arg(shown_name));
        row->addWidget(choose);
        row->addStretch(1);
        if (colour_rows->count() > 0) colour_rows->addSpacing(ROW_GAP);
        colour_rows->addLayout(row);

        QObject::connect(
            choose, &QPushButton::clicked, &dialog, [&, shown_name, background_key, text_colour, preview] {
                std::optional<QString> chosen;
                {
                    const ColourChooserOwner owner(m_workbench.dialogs, &dialog, &m_window);
                    chosen =
                        m_workbench.dialogs.ask_colour(QStringLiteral("Choose %1 background").arg(shown_name),
                                                       colour_in(colours, background_key));
                }
                if (!chosen) return;
                colours[background_key.toStdString()] = chosen->toStdString();
                show_preview(preview, *chosen, text_colour);
            });
    }
    colour_rows->addStretch(1);

    QVBoxLayout* build = tab_column(tabs, QStringLiteral("Build"), QStringLiteral("build_tab"));
    for (const CheckSetting& setting : BUILD_CHECKS)
        checks.emplace_back(setting.key, add_check(build, setting, settings, build->parentWidget()));
    build->addSpacing(HISTORY_BUTTON_GAP);
    QPushButton* history_button = plain_button(QStringLiteral("View Build History"),
                                               QStringLiteral("view_build_history"), build->parentWidget());
    build->addWidget(history_button, 0, Qt::AlignLeft);
    build->addSpacing(6);
    // Test runs and packages share this environment; making it again is the cure for a broken one.
    QPushButton* recreate_button =
        plain_button(QStringLiteral("Recreate Python Environment"),
                     QStringLiteral("recreate_python_environment"), build->parentWidget());
    build->addWidget(recreate_button, 0, Qt::AlignLeft);
    build->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel_button =
        plain_button(QStringLiteral("Cancel"), QStringLiteral("cancel_settings"), &dialog);
    buttons->addWidget(cancel_button);
    QPushButton* save_button =
        plain_button(QStringLiteral("Save Settings"), QStringLiteral("save_settings"), &dialog);
    buttons->addWidget(save_button);
    layout->addLayout(buttons);

    HistoryWindows history_windows(&m_window, &dialog);
    QObject::connect(history_button, &QPushButton::clicked, &dialog,
                     [&] { history_windows.open([this] { m_operations.show_build_history_dialog(); }); });
    QObject::connect(recreate_button, &QPushButton::clicked, &dialog, [this] {
        if (m_python.recreate_environment().outcome == WorkbenchPython::Outcome::no_base_interpreter)
            m_workbench.dialogs.show_error(QLatin1String(PYTHON_NOT_FOUND_TITLE),
                                           QLatin1String(PYTHON_NOT_FOUND_TEXT));
    });
    QObject::connect(cancel_button, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(save_button, &QPushButton::clicked, &dialog, [&] {
        const std::optional<qint64> timeout = whole_number_in(timeout_field->text());
        const std::optional<qint64> delay = whole_number_in(delay_field->text());
        if (!timeout || !delay) return; // silently: the user corrects the field and presses again

        Json& record = m_workbench.ui_settings;
        for (const auto& [key, check] : checks)
            record[key] = check->isChecked();
        record["tooltip_delay_ms"] = *delay;
        record["run_timeout_seconds"] = std::max<qint64>(0, *timeout);
        record["theme"] = m_workbench.current_theme.toStdString();
        record["console_colours"] = colours;
        if (!save_settings_or_report(m_workbench)) return;
        m_themes.set_console_state(QStringLiteral("normal"));
        dialog.accept();
        console_write(m_window.views().output_area, QStringLiteral("Settings saved.\n"));
    });

    dialog.exec();
}
