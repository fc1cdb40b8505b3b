#include "settings/first_run_wizard.h"

#include "app/ui_settings.h"
#include "app/workbench.h"
#include "packages/workbench_python.h"
#include "packaging/build_readiness.h"
#include "packaging/environment_report.h"
#include "settings/settings_dialog.h"
#include "ui/main_window.h"
#include "ui/theme_controller.h"
#include "ui/widget_factory.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int WIZARD_WINDOW_WIDTH = 650;
constexpr int WIZARD_WINDOW_HEIGHT = 470;
constexpr int SIDE_MARGIN = 25;
constexpr int WRAP_WIDTH = 560;
constexpr int TEXT_LINES = 9;

const QString CHECKING = QStringLiteral("Checking\u2026");
const QString CHECK_AFTER_PREPARATION =
    QStringLiteral("Tessellar's Python environment is being prepared; the check follows once it is ready.");
const QString FIRST_STEP =
    QStringLiteral("First step: open a built-in example, then press \u2460 Test Program to run it.");

QPushButton* wizard_button(const QString& text, const QString& object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(object_name);
    button->setAccessibleName(text);
    button->setAutoDefault(false); // Return must not finish the wizard by surprise
    return button;
}

} // namespace

FirstRunWizard::FirstRunWizard(Workbench& workbench, MainWindow& window, ThemeController& themes,
                               BuildReadiness& readiness, WorkbenchPython& python)
    : m_workbench(workbench), m_window(window), m_themes(themes), m_readiness(readiness), m_python(python) {}

void FirstRunWizard::first_run_wizard() {
    if (setting_bool(m_workbench.ui_settings, "first_run_complete")) return;

    QDialog wizard(&m_window);
    wizard.setObjectName(QStringLiteral("first_run_wizard"));
    wizard.setWindowTitle(QStringLiteral("Welcome to Brelvik Tessellar"));
    wizard.resize(WIZARD_WINDOW_WIDTH, WIZARD_WINDOW_HEIGHT);
    wizard.setModal(true);

    auto* layout = new QVBoxLayout(&wizard);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addSpacing(24);
    auto* welcome = new QLabel(QStringLiteral("Welcome"), &wizard);
    welcome->setObjectName(QStringLiteral("welcome_heading"));
    welcome->setFont(ui_font(20, true));
    welcome->setAlignment(Qt::AlignCenter);
    layout->addWidget(welcome, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    auto* introduction = new QLabel(
        QStringLiteral("Tessellar can check the components needed to run and build projects. Nothing "
                       "will be installed without your approval."),
        &wizard);
    introduction->setObjectName(QStringLiteral("welcome_text"));
    introduction->setWordWrap(true);
    introduction->setAlignment(Qt::AlignCenter);
    // Wrapped at a fixed width, and as high as those lines need: a centred item gets its size hint,
    // which a wrapping label works out for a width of its own choosing.
    introduction->setFixedWidth(WRAP_WIDTH);
    introduction->setMinimumHeight(introduction->heightForWidth(WRAP_WIDTH));
    layout->addWidget(introduction, 0, Qt::AlignHCenter);

    auto* theme_row = new QHBoxLayout;
    theme_row->setContentsMargins(0, 10, 0, 10);
    auto* theme_label = new QLabel(QStringLiteral("Dashboard theme:"), &wizard);
    theme_row->addWidget(theme_label);
    auto* theme_box = new QComboBox(&wizard);
    theme_box->setObjectName(QStringLiteral("theme_choice"));
    theme_box->setAccessibleName(QStringLiteral("Dashboard theme"));
    theme_box->setEditable(false); // a choice, never typed
    theme_box->addItems({QStringLiteral("day"), QStringLiteral("night")});
    theme_box->setCurrentText(m_workbench.current_theme);
    theme_box->setMinimumWidth(width_for_characters(theme_box, 12, 30));
    theme_label->setBuddy(theme_box);
    theme_row->addWidget(theme_box);
    layout->addLayout(theme_row);
    layout->setAlignment(theme_row, Qt::AlignHCenter);

    auto* text_row = new QVBoxLayout;
    text_row->setContentsMargins(SIDE_MARGIN, 0, SIDE_MARGIN, 0);
    auto* report_text = new QPlainTextEdit(&wizard);
    report_text->setObjectName(QStringLiteral("component_report"));
    report_text->setAccessibleName(QStringLiteral("Component check"));
    report_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report_text->setWordWrapMode(QTextOption::WordWrap);
    const int frame =
        2 * report_text->frameWidth() + 2 * static_cast<int>(report_text->document()->documentMargin());
    report_text->setMinimumHeight(QFontMetrics(report_text->font()).lineSpacing() * TEXT_LINES + frame);
    report_text->setReadOnly(true); // a report, not a note
    text_row->addWidget(report_text);
    layout->addLayout(text_row, 1);

    auto* next_row = new QHBoxLayout;
    next_row->setContentsMargins(SIDE_MARGIN, 8, SIDE_MARGIN, 0);
    auto* first_step = new QLabel(FIRST_STEP, &wizard);
    first_step->setObjectName(QStringLiteral("first_step_suggestion"));
    first_step->setWordWrap(true);
    next_row->addWidget(first_step, 1);
    QPushButton* install_button =
        wizard_button(QStringLiteral("Install PyInstaller"), QStringLiteral("install_pyinstaller"), &wizard);
    install_button->setVisible(false); // offered once the check found it missing and installable
    next_row->addWidget(install_button);
    QPushButton* example_button =
        wizard_button(QStringLiteral("Open an Example"), QStringLiteral("open_example"), &wizard);
    next_row->addWidget(example_button);
    layout->addLayout(next_row);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(SIDE_MARGIN, 10, SIDE_MARGIN, 12);
    QPushButton* check_button =
        wizard_button(QStringLiteral("Check Components"), QStringLiteral("check_components"), &wizard);
    buttons->addWidget(check_button);
    QPushButton* manager_button = wizard_button(QStringLiteral("Open Component Manager"),
                                                QStringLiteral("open_component_manager"), &wizard);
    buttons->addWidget(manager_button);
    buttons->addStretch(1);
    QPushButton* finish_button =
        wizard_button(QStringLiteral("Finish"), QStringLiteral("finish_wizard"), &wizard);
    buttons->addWidget(finish_button);
    layout->addLayout(buttons);

    // The probes run on a worker while the report says "Checking", so the window keeps painting. On a
    // first start the check waits for Tessellar's Python environment, whose PyInstaller it names.
    std::function<void()> check_components = [this, &wizard, report_text, check_button, install_button] {
        check_button->setEnabled(false);
        install_button->setVisible(false);
        const auto collect = [this, &wizard, report_text, check_button, install_button] {
            m_readiness.collect_environment_report_later(
                QStringLiteral("build_exe"), &wizard,
                [report_text, check_button, install_button](const EnvironmentReport& report) {
                    report_text->setPlainText(welcome_report_text(report));
                    install_button->setVisible(report.pyinstaller_installable());
                    check_button->setEnabled(true);
                });
        };
        if (!m_python.preparing()) {
            report_text->setPlainText(CHECKING);
            collect();
            return;
        }
        report_text->setPlainText(CHECKING + QStringLiteral("\n\n") + CHECK_AFTER_PREPARATION);
        m_python.when_ready(&wizard, [collect](const std::optional<QStringList>&) { collect(); });
    };
    const auto finish = [this, theme_box, &wizard] {
        const QString theme = theme_box->currentText();
        m_workbench.ui_settings["theme"] = theme.toStdString();
        m_workbench.ui_settings["first_run_complete"] = true;
        if (!save_settings_or_report(m_workbench)) return false;
        m_themes.set_theme(theme);
        wizard.accept();
        if (refresh_build_button_states) refresh_build_button_states();
        return true;
    };

    QObject::connect(check_button, &QPushButton::clicked, &wizard, check_components);
    QObject::connect(manager_button, &QPushButton::clicked, &wizard, [this] {
        if (open_component_manager) open_component_manager();
    });
    QObject::connect(install_button, &QPushButton::clicked, &wizard, [this, check_components] {
        // The install path asks first, and waits for the environment it installs into.
        if (install_packages_with_permission &&
            install_packages_with_permission({QLatin1String(PYINSTALLER_PACKAGE)}))
            check_components();
    });
    QObject::connect(finish_button, &QPushButton::clicked, &wizard, finish);
    // The suggested first step ends the welcome: the example opens in the window behind it.
    QObject::connect(example_button, &QPushButton::clicked, &wizard, [this, finish] {
        if (finish() && open_first_example) open_first_example();
    });

    check_components();
    wizard.exec();
}
