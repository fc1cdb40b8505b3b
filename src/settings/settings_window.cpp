/*
 * Builds the three settings tabs and moves values between a SettingsValue and the widgets. Check
 * boxes and number fields are described by tables, and load_settings and apply_to walk the widgets
 * made from them in opposite directions. Colours are held in m_colours instead of in a widget, and
 * the previews are drawn from it. Call load_settings before apply_to, because new number fields
 * are empty and apply_to refuses them. Apart from Cancel, the buttons only emit signals for the
 * owner to act on.
 */
#include "settings/settings_window.h"

#include "settings/number_field.h"
#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int WINDOW_WIDTH = 700;
constexpr int WINDOW_HEIGHT = 560;
constexpr int NOTEBOOK_MARGIN = 12;
constexpr int TAB_PADDING = 16;
constexpr int ROW_GAP = 5;
constexpr int FIELD_GAP = 18;
constexpr int HISTORY_BUTTON_GAP = 20;
constexpr int BUTTON_GAP = 6;
constexpr int COLOUR_ROW_SPACING = 8;
constexpr int STATE_NAME_CHARACTERS = 14;

// These names give the order of the rows and are also the stems of the colour keys: "running"
// leads to "running_bg" and "running_fg".
const QStringList CONSOLE_STATES = {QStringLiteral("normal"),  QStringLiteral("running"),
                                    QStringLiteral("success"), QStringLiteral("warning"),
                                    QStringLiteral("error"),   QStringLiteral("information")};

// The pointer to member ties a box to its setting, so one loop can load all the checks and another
// can store them.
struct CheckSetting {
    const char* key; // also the check box's objectName
    const char* label;
    bool SettingsValue::*field;
};

// The General tab's checks, then the Build tab's.
const CheckSetting CHECKS[] = {
    {"tooltips_enabled", "Show tooltips", &SettingsValue::tooltips_enabled},
    {"expanded_tooltips", "Show expanded tooltips", &SettingsValue::expanded_tooltips},
    {"tooltip_status_details", "Include current status in build tooltips",
     &SettingsValue::tooltip_status_details},
    {"auto_maximise", "Automatically maximise on startup", &SettingsValue::auto_maximise},
    {"auto_syntax_check_on_load", "Automatically check syntax when a script is loaded",
     &SettingsValue::auto_syntax_check_on_load},
    {"confirm_unsaved_changes", "Warn before losing unsaved changes",
     &SettingsValue::confirm_unsaved_changes},
    {"close_brackets", "Close brackets and quotes as you type", &SettingsValue::close_brackets},
    {"show_large_build_notice", "Show large-build information notices",
     &SettingsValue::show_large_build_notice},
    {"auto_expand_console", "Expand console while running or building", &SettingsValue::auto_expand_console},
};
// The table is split by position. A check added among the General ones needs this count raised, or
// the last of them moves to the Build tab.
constexpr int GENERAL_CHECKS = 7;
// The rest of the table: 9 entries less 7 leaves 2.
constexpr int BUILD_CHECKS = static_cast<int>(std::size(CHECKS)) - GENERAL_CHECKS;

// The range and step bind only the arrows of the field; a typed number outside them is still
// accepted.
struct NumberSetting {
    const char* key; // also the field's objectName
    const char* label;
    qint64 minimum;
    qint64 maximum;
    qint64 step;
};

const NumberSetting TIMEOUT_FIELD = {"run_timeout_seconds",
                                     "Test Program timeout in seconds (0 = no limit):", 0, 7200, 30};
const NumberSetting DELAY_FIELD = {"tooltip_delay_ms", "Tooltip delay (milliseconds):", 200, 3000, 100};

// A tab page whose rows sit at the top left at their own widths, with no spacing but the gaps put in.
QFormLayout* tab_form(QTabWidget* tabs, const QString& title, const QString& object_name) {
    auto* page = new QWidget(tabs);
    page->setObjectName(object_name);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(TAB_PADDING, TAB_PADDING, TAB_PADDING, TAB_PADDING);
    // Vertical distance comes only from add_gap, so spacing here would be added on top of each
    // gap.
    form->setSpacing(0);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    tabs->addTab(page, title);
    // Callers reach the new page through the form's parentWidget, and make it the parent of their
    // widgets.
    return form;
}

// The spacer takes up a form row of its own, so rowCount includes the gaps.
void add_gap(QFormLayout* form, int height) {
    form->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

// A row of its own at the widget's own width: a row that spans the form would stretch it.
void add_wide_row(QFormLayout* form, QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addWidget(widget);
    row->addStretch(1);
    form->addRow(row);
}

QPushButton* plain_button(const QString& text, const QString& object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(object_name);
    // Callers whose button text is not unique replace this name, as the colour rows do.
    button->setAccessibleName(text);
    button->setAutoDefault(false); // Return in a number field must not save or cancel
    return button;
}

// The label above, the field under it.
NumberField* add_number_field(QFormLayout* form, const NumberSetting& setting, QWidget* parent) {
    add_gap(form, FIELD_GAP);
    auto* label = new QLabel(QString::fromUtf8(setting.label), parent);
    auto* field = new NumberField(setting.minimum, setting.maximum, setting.step, parent);
    field->setObjectName(QString::fromLatin1(setting.key));
    field->setAccessibleName(label->text());
    label->setBuddy(field);
    // Ten characters of text, plus room for the arrows.
    field->setFixedWidth(
        width_for_characters(field, 10, field->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12));
    form->addRow(label, field);
    return field;
}

// "error" becomes "Error"; only the first letter changes, and an empty name stays empty.
QString shown_name_of(const QString& state) {
    return state.left(1).toUpper() + state.mid(1);
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("settings_window"));
    setWindowTitle(QStringLiteral("Settings"));
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(NOTEBOOK_MARGIN, NOTEBOOK_MARGIN, NOTEBOOK_MARGIN, NOTEBOOK_MARGIN);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("settings_tabs"));
    tabs->setAccessibleName(QStringLiteral("Settings"));
    // The tabs take all the spare height, which keeps the button row at the bottom.
    layout->addWidget(tabs, 1);
    // The order of these calls is the order of the tabs.
    build_general_tab(tabs);
    build_colours_tab(tabs);
    build_build_tab(tabs);

    QDialogButtonBox* buttons = make_button_row(this);
    QPushButton* cancel =
        add_to_row(buttons, plain_button(QStringLiteral("Cancel"), QStringLiteral("cancel_settings"), this));
    QPushButton* save = add_to_row(
        buttons, plain_button(QStringLiteral("Save Settings"), QStringLiteral("save_settings"), this));
    layout->addWidget(buttons);
    // Nothing needs undoing on Cancel, since the edits are held in this window until apply_to
    // copies them out.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Saving does not close the window by itself. The owner calls apply_to first and accepts only
    // afterwards, so an unusable number can keep the window open.
    connect(save, &QPushButton::clicked, this, &SettingsWindow::save_requested);
}

// The range must lie within CHECKS, as it is not tested here: the General tab passes 0 and 7 for
// entries 0 to 6, the Build tab 7 and 2 for entries 7 and 8.
void SettingsWindow::add_checks(QFormLayout* form, int first, int count) {
    QWidget* page = form->parentWidget();
    for (int i = first; i < first + count; ++i) {
        auto* check = new QCheckBox(QString::fromUtf8(CHECKS[i].label), page);
        check->setObjectName(QString::fromLatin1(CHECKS[i].key));
        check->setAccessibleName(check->text());
        // Gaps go between checks only; the space above the first is the tab's padding.
        if (i > first) add_gap(form, ROW_GAP);
        add_wide_row(form, check);
        // load_settings and apply_to go through this list, so a check box left out of it would be
        // neither filled nor saved.
        m_checks.emplace_back(CHECKS[i].field, check);
    }
}

void SettingsWindow::build_general_tab(QTabWidget* tabs) {
    QFormLayout* form = tab_form(tabs, QStringLiteral("General"), QStringLiteral("general_tab"));
    // Puts each label above its field, which add_number_field counts on; the check boxes span the
    // form and are not affected.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    add_checks(form, 0, GENERAL_CHECKS);
    m_timeout = add_number_field(form, TIMEOUT_FIELD, form->parentWidget());
    m_delay = add_number_field(form, DELAY_FIELD, form->parentWidget());
}

// One row a state: its name, a preview of its colours, and a button to choose its background.
void SettingsWindow::build_colours_tab(QTabWidget* tabs) {
    QFormLayout* form =
        tab_form(tabs, QStringLiteral("Console Colours"), QStringLiteral("console_colours_tab"));
    // tab_form set both spacings to 0; only the distance between the name and its preview is
    // wanted back.
    form->setHorizontalSpacing(COLOUR_ROW_SPACING);
    QWidget* page = form->parentWidget();
    for (const QString& state : CONSOLE_STATES) {
        const QString shown_name = shown_name_of(state);
        auto* name = new QLabel(shown_name, page);
        // One width for every name lines up the previews. The longest name, Information, has 11
        // letters.
        name->setFixedWidth(width_for_characters(name, STATE_NAME_CHARACTERS));
        auto* preview = new QLabel(QStringLiteral("  Preview text  "), page);
        preview->setObjectName(state + QStringLiteral("_preview"));
        preview->setAccessibleName(shown_name + QStringLiteral(" preview"));
        // show_preview finds the label again by its state name.
        m_previews.insert(state, preview);
        QPushButton* choose = plain_button(QStringLiteral("Choose background"),
                                           state + QStringLiteral("_choose_background"), page);
        // The buttons all show the same text, so the state is added for screen readers.
        choose->setAccessibleName(QStringLiteral("Choose %1 background").arg(shown_name));
        // The two names are captured by value because they belong to this loop and are gone when
        // the button is clicked.
        connect(choose, &QPushButton::clicked, this,
                [this, state, shown_name] { Q_EMIT background_choice_requested(state, shown_name); });

        auto* row = new QHBoxLayout;
        row->setSpacing(COLOUR_ROW_SPACING);
        row->addWidget(preview);
        row->addWidget(choose);
        row->addStretch(1);
        if (form->rowCount() > 0) add_gap(form, ROW_GAP);
        form->addRow(name, row);
    }
}

void SettingsWindow::build_build_tab(QTabWidget* tabs) {
    QFormLayout* form = tab_form(tabs, QStringLiteral("Build"), QStringLiteral("build_tab"));
    QWidget* page = form->parentWidget();
    // Continues in CHECKS where the General tab stopped.
    add_checks(form, GENERAL_CHECKS, BUILD_CHECKS);
    add_gap(form, HISTORY_BUTTON_GAP);
    QPushButton* history =
        plain_button(QStringLiteral("View Build History"), QStringLiteral("view_build_history"), page);
    add_wide_row(form, history);
    add_gap(form, BUTTON_GAP);
    // Test runs and packages share this environment; making it again is the cure for a broken one.
    QPushButton* recreate = plain_button(QStringLiteral("Recreate Python Environment"),
                                         QStringLiteral("recreate_python_environment"), page);
    add_wide_row(form, recreate);
    connect(history, &QPushButton::clicked, this, &SettingsWindow::build_history_requested);
    connect(recreate, &QPushButton::clicked, this, &SettingsWindow::recreate_environment_requested);
}

void SettingsWindow::load_settings(const SettingsValue& settings) {
    for (const auto& [field, check] : m_checks)
        check->setChecked(settings.*field);
    // Numbers are shown as stored, even outside the arrows' range, so opening and saving does not
    // alter them.
    m_timeout->set_number(settings.run_timeout_seconds);
    m_delay->set_number(settings.tooltip_delay_ms);
    // Must come before the previews are drawn, because show_preview reads the colours from this
    // copy.
    m_colours = settings.console_colours;
    for (const QString& state : CONSOLE_STATES)
        show_preview(state);
}

bool SettingsWindow::apply_to(SettingsValue& settings) const {
    // Both numbers are read before anything is written, so a blank or unreadable field returns
    // false with the caller's settings untouched.
    const std::optional<qint64> timeout = m_timeout->number();
    const std::optional<qint64> delay = m_delay->number();
    if (!timeout || !delay) return false;
    for (const auto& [field, check] : m_checks)
        settings.*field = check->isChecked();
    // Taken as typed: 50 is stored as 50, although the arrows stop at 200.
    settings.tooltip_delay_ms = *delay;
    // A negative time-out means no limit.
    settings.run_timeout_seconds = std::max<qint64>(0, *timeout);
    settings.console_colours = m_colours;
    return true;
}

QString SettingsWindow::background(const QString& state) const {
    // Gives the default background when none is stored, so the colour chooser opens on the colour
    // that the preview shows.
    return colour(state + QStringLiteral("_bg"));
}

void SettingsWindow::set_background(const QString& state, const QString& colour) {
    // Changes only this window's copy; apply_to hands it to the settings.
    m_colours.set(state + QStringLiteral("_bg"), colour);
    show_preview(state);
}

void SettingsWindow::show_preview(const QString& state) {
    QLabel* preview = m_previews.value(state);
    // A state without a row on the colours tab has no label, so there is nothing to redraw.
    if (!preview) return;
    // The border uses the text colour, so %2 appears twice. For "error" the two colours come from
    // error_bg and error_fg.
    preview->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %2; }")
            .arg(colour(state + QStringLiteral("_bg")), colour(state + QStringLiteral("_fg"))));
}

// A colour missing from the settings shows as its default.
QString SettingsWindow::colour(const QString& key) const {
    // Tries the window's colours first, then the defaults; a key found in neither gives an empty
    // string.
    return m_colours.value(key).value_or(default_console_colours().value(key).value_or(QString()));
}
