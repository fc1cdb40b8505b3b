/*
 * Builds the modal welcome dialog widget by widget and turns its button presses into signals;
 * checking, installing and saving are left to whoever is connected. The constructor stacks five
 * blocks in one column, so the order of the add_ calls is the order on screen. The owner loads the
 * theme, then brackets a check with show_checking and show_report, the second undoing what the
 * first switched off. The theme is read back through choices, straight from the combo box.
 */
#include "settings/first_run_wizard_window.h"

#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

constexpr int WIZARD_WINDOW_WIDTH = 650;
constexpr int WIZARD_WINDOW_HEIGHT = 470;
constexpr int SIDE_MARGIN = 25;
constexpr int WRAP_WIDTH = 560;
// Fewest lines of the report that stay visible; add_report turns them into a minimum height in
// pixels.
constexpr int TEXT_LINES = 9;

const QString FIRST_STEP =
    QStringLiteral("First step: open a built-in example, then press \u2460 Test Program to run it.");

// The parent given here owns the button. The caller still places it in a layout and connects it.
QPushButton* wizard_button(const QString& text, const QString& object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(object_name);
    button->setAccessibleName(text);
    button->setAutoDefault(false); // Return must not finish the wizard by surprise
    return button;
}

} // namespace

FirstRunWizardWindow::FirstRunWizardWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("first_run_wizard"));
    setWindowTitle(QStringLiteral("Welcome to Brelvik Tessellar"));
    resize(WIZARD_WINDOW_WIDTH, WIZARD_WINDOW_HEIGHT);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // The outer layout has no margins or spacing, so each block brings its own: the report and the
    // two button rows use SIDE_MARGIN, while the welcome and theme blocks are centred.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // These calls also set m_theme, m_report, m_install and m_check, which load, choices and the
    // show_ methods use without a null check.
    add_welcome(layout);
    add_theme_row(layout);
    add_report(layout);
    add_first_step_row(layout);
    add_closing_buttons(layout);
}

void FirstRunWizardWindow::add_welcome(QVBoxLayout* layout) {
    layout->addSpacing(24);
    auto* welcome = new QLabel(QStringLiteral("Welcome"), this);
    welcome->setObjectName(QStringLiteral("welcome_heading"));
    welcome->setFont(ui_font(20, true));
    welcome->setAlignment(Qt::AlignCenter);
    layout->addWidget(welcome, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    auto* introduction = new QLabel(
        QStringLiteral("Tessellar can check the components needed to run and build projects. Nothing "
                       "will be installed without your approval."),
        this);
    introduction->setObjectName(QStringLiteral("welcome_text"));
    introduction->setWordWrap(true);
    introduction->setAlignment(Qt::AlignCenter);
    // Wrapped at a fixed width, and as high as those lines need: a centred item gets its size hint,
    // which a wrapping label works out for a width of its own choosing.
    introduction->setFixedWidth(WRAP_WIDTH);
    introduction->setMinimumHeight(introduction->heightForWidth(WRAP_WIDTH));
    layout->addWidget(introduction, 0, Qt::AlignHCenter);
}

void FirstRunWizardWindow::add_theme_row(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 10);
    auto* label = new QLabel(QStringLiteral("Dashboard theme:"), this);
    row->addWidget(label);
    m_theme = new QComboBox(this);
    m_theme->setObjectName(QStringLiteral("theme_choice"));
    m_theme->setAccessibleName(QStringLiteral("Dashboard theme"));
    m_theme->setEditable(false); // a choice, never typed
    // The item texts are the stored values themselves: load selects by text and choices returns
    // it, so rewording an item changes what is saved.
    m_theme->addItems({QStringLiteral("day"), QStringLiteral("night")});
    m_theme->setMinimumWidth(width_for_characters(m_theme, 12, 30));
    label->setBuddy(m_theme);
    row->addWidget(m_theme);
    layout->addLayout(row);
    // The row must already be in the layout, because setAlignment looks it up there and does
    // nothing when it is not found.
    layout->setAlignment(row, Qt::AlignHCenter);
}

void FirstRunWizardWindow::add_report(QVBoxLayout* layout) {
    auto* row = new QVBoxLayout;
    row->setContentsMargins(SIDE_MARGIN, 0, SIDE_MARGIN, 0);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("component_report"));
    m_report->setAccessibleName(QStringLiteral("Component check"));
    m_report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_report->setWordWrapMode(QTextOption::WordWrap);
    const int frame =
        2 * m_report->frameWidth() + 2 * static_cast<int>(m_report->document()->documentMargin());
    m_report->setMinimumHeight(QFontMetrics(m_report->font()).lineSpacing() * TEXT_LINES + frame);
    m_report->setReadOnly(true); // a report, not a note
    row->addWidget(m_report);
    // The only stretch in the outer layout, so a taller window gives its extra height to the
    // report.
    layout->addLayout(row, 1);
}

void FirstRunWizardWindow::add_first_step_row(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(SIDE_MARGIN, 8, SIDE_MARGIN, 0);
    auto* first_step = new QLabel(FIRST_STEP, this);
    first_step->setObjectName(QStringLiteral("first_step_suggestion"));
    first_step->setWordWrap(true);
    // The text takes the spare width and wraps within it, which keeps the buttons at the right.
    row->addWidget(first_step, 1);
    m_install =
        wizard_button(QStringLiteral("Install PyInstaller"), QStringLiteral("install_pyinstaller"), this);
    m_install->setVisible(false); // offered once the check found it missing and installable
    row->addWidget(m_install);
    QPushButton* example =
        wizard_button(QStringLiteral("Open an Example"), QStringLiteral("open_example"), this);
    row->addWidget(example);
    layout->addLayout(row);
    connect(m_install, &QPushButton::clicked, this, &FirstRunWizardWindow::install_pyinstaller_requested);
    connect(example, &QPushButton::clicked, this, &FirstRunWizardWindow::example_requested);
}

void FirstRunWizardWindow::add_closing_buttons(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(SIDE_MARGIN, 10, SIDE_MARGIN, 12);
    QDialogButtonBox* buttons = make_button_row(this);
    // Kept in a member because its enabled state changes while a check runs; the other two buttons
    // of this row stay as they are.
    m_check = add_to_row(
        buttons, wizard_button(QStringLiteral("Check Components"), QStringLiteral("check_components"), this),
        ButtonSide::leading);
    QPushButton* manager = add_to_row(buttons,
                                      wizard_button(QStringLiteral("Open Component Manager"),
                                                    QStringLiteral("open_component_manager"), this),
                                      ButtonSide::leading);
    QPushButton* finish =
        add_to_row(buttons, wizard_button(QStringLiteral("Finish"), QStringLiteral("finish_wizard"), this));
    row->addWidget(buttons);
    layout->addLayout(row);
    connect(m_check, &QPushButton::clicked, this, &FirstRunWizardWindow::check_requested);
    connect(manager, &QPushButton::clicked, this, &FirstRunWizardWindow::component_manager_requested);
    // Finish does not close the dialog: the receiver decides, so a failed save can leave it open.
    // Escape still closes it through QDialog, without this signal.
    connect(finish, &QPushButton::clicked, this, &FirstRunWizardWindow::finish_requested);
}

// A name that is not in the list leaves the selection as it was, which is "day" in a new window,
// since the first item added becomes current.
void FirstRunWizardWindow::load(const WelcomeChoices& choices) {
    m_theme->setCurrentText(choices.theme);
}

WelcomeChoices FirstRunWizardWindow::choices() const {
    return {m_theme->currentText()};
}

void FirstRunWizardWindow::show_checking(const QString& text) {
    // A second check cannot be requested from here until show_report is called, so every
    // show_checking needs a show_report after it, also when the check fails.
    m_check->setEnabled(false);
    m_install->setVisible(false);
    m_report->setPlainText(text);
}

void FirstRunWizardWindow::show_report(const QString& text, bool pyinstaller_installable) {
    m_report->setPlainText(text);
    // Set both ways on each report, so an offer made by an earlier check disappears once it no
    // longer applies.
    m_install->setVisible(pyinstaller_installable);
    m_check->setEnabled(true);
}
