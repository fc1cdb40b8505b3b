#include "settings/component_manager.h"

#include "app/app_identity.h"
#include "app/ui_settings.h"
#include "app/workbench.h"
#include "packages/dependency_tools.h"
#include "packaging/build_readiness.h"
#include "packaging/toolchain.h"
#include "platform/failure.h"
#include "settings/url_test.h"
#include "ui/busy_indicator.h"
#include "ui/main_window.h"
#include "ui/widget_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

const QString WINDOW_TITLE = QStringLiteral("Component Manager");
const QString TEST_TITLE = QStringLiteral("Connection Test");
const QString INNO_SETUP_DOWNLOAD_URL = INNO_SETUP_SITE + QStringLiteral("/isdl.php");

constexpr int COMPONENTS_WINDOW_WIDTH = 820;
constexpr int COMPONENTS_WINDOW_HEIGHT = 650;
constexpr int WINDOW_PADDING = 12;
constexpr int COMPONENTS_TAB_PADDING = 16;
constexpr int INTRO_WRAP_WIDTH = 730;
constexpr int SOURCE_LABEL_CHARACTERS = 18;
constexpr int CHANNEL_CHOICE_CHARACTERS = 22;
constexpr int PROMISE_GAP = 16;

void name_widget(QWidget* widget, const QString& object_name, const QString& accessible_name) {
    widget->setObjectName(object_name);
    widget->setAccessibleName(accessible_name);
}

QLabel* add_label(QVBoxLayout* layout, const QString& text, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    name_widget(label, object_name, text);
    layout->addWidget(label);
    return label;
}

QLabel* add_heading(QVBoxLayout* layout, const QString& text, const QString& object_name, QWidget* parent) {
    QLabel* heading = add_label(layout, text, object_name, parent);
    heading->setFont(ui_font(15, true));
    return heading;
}

QPushButton* add_button(QHBoxLayout* row, const QString& text, const QString& object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    name_widget(button, object_name, text);
    button->setAutoDefault(false); // Return in an entry must not press a button the user did not choose
    row->addWidget(button);
    return button;
}

QLineEdit* make_entry(const QString& text, const QString& object_name, const QString& accessible_name,
                      QWidget* parent) {
    auto* entry = new QLineEdit(text, parent);
    name_widget(entry, object_name, accessible_name);
    return entry;
}

// A tab page with its padding and heading; the caller adds the rest below it.
QVBoxLayout* add_tab(QTabWidget* notebook, const QString& tab_text, const QString& object_name,
                     const QString& heading, QWidget*& page) {
    page = new QWidget(notebook);
    name_widget(page, object_name, tab_text);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(COMPONENTS_TAB_PADDING, COMPONENTS_TAB_PADDING, COMPONENTS_TAB_PADDING, COMPONENTS_TAB_PADDING);
    layout->setAlignment(Qt::AlignTop);
    add_heading(layout, heading, object_name + QStringLiteral("_heading"), page);
    notebook->addTab(page, tab_text);
    return layout;
}

QHBoxLayout* add_button_row(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    return row;
}

Json default_update_urls() {
    return default_ui_settings()["update_urls"];
}

} // namespace

QString stored_update_channel(const Json& settings) {
    const QString channel = setting_text(settings, "update_channel");
    return channel.trimmed().isEmpty() ? QStringLiteral("Stable") : channel;
}

QString stored_update_url(const Json& settings, const QString& channel) {
    const auto stored = settings.find("update_urls");
    const Json table = stored != settings.end() && stored->is_object() ? *stored : default_update_urls();
    const auto found = table.find(channel.toStdString());
    if (found == table.end() || !found->is_string()) return {};
    return QString::fromStdString(found->get<std::string>()).trimmed();
}

QString current_update_url(const Json& settings) {
    return stored_update_url(settings, stored_update_channel(settings));
}

ComponentManager::ComponentManager(Workbench& workbench, MainWindow& window, BuildReadiness& readiness,
                                   DependencyTools& dependencies)
    : m_workbench(workbench), m_window(window), m_readiness(readiness), m_dependencies(dependencies) {}

QString ComponentManager::current_update_url() const {
    return ::current_update_url(m_workbench.ui_settings);
}

void ComponentManager::component_manager_dialog() {
    // Recheck opens a fresh window once the old one is gone, so its status line is computed again.
    Closing closing = run_window();
    while (closing == Closing::recheck)
        closing = run_window();
    if (closing != Closing::saved) return;
    if (refresh_build_button_states) refresh_build_button_states();
    m_workbench.dialogs.show_information(WINDOW_TITLE,
                                         QStringLiteral("Component and update settings saved."));
}

ComponentManager::Closing ComponentManager::run_window() {
    const Json& settings = m_workbench.ui_settings;
    Closing closing = Closing::discarded;

    QDialog window(&m_window);
    name_widget(&window, QStringLiteral("component_manager_window"), WINDOW_TITLE);
    window.setWindowTitle(WINDOW_TITLE);
    window.resize(COMPONENTS_WINDOW_WIDTH, COMPONENTS_WINDOW_HEIGHT);
    window.setModal(true);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(WINDOW_PADDING, WINDOW_PADDING, WINDOW_PADDING, WINDOW_PADDING);
    auto* notebook = new QTabWidget(&window);
    name_widget(notebook, QStringLiteral("component_manager_tabs"), QStringLiteral("Component Manager tabs"));
    layout->addWidget(notebook, 1);
    QWidget* page = nullptr;

    // Python Components.
    QVBoxLayout* python_tab =
        add_tab(notebook, QStringLiteral("Python Components"), QStringLiteral("python_components_tab"),
                QStringLiteral("Python Components"), page);
    QLabel* intro = add_label(
        python_tab,
        QStringLiteral(
            "Checks the current project and can install missing Python packages after your approval."),
        QStringLiteral("python_components_intro"), page);
    intro->setWordWrap(true);
    intro->setMaximumWidth(INTRO_WRAP_WIDTH);
    auto* recommended = new QCheckBox(QStringLiteral("Use recommended Python package source"), page);
    name_widget(recommended, QStringLiteral("recommended_source_check"), recommended->text());
    recommended->setChecked(setting_bool(settings, "use_recommended_package_source"));
    python_tab->addWidget(recommended);
    auto* source_row = new QHBoxLayout;
    auto* source_label = new QLabel(QStringLiteral("Package source:"), page);
    name_widget(source_label, QStringLiteral("package_source_label"), source_label->text());
    source_label->setFixedWidth(width_for_characters(source_label, SOURCE_LABEL_CHARACTERS));
    source_row->addWidget(source_label);
    QLineEdit* source_entry =
        make_entry(setting_text(settings, "package_index_url"), QStringLiteral("package_source_entry"),
                   QStringLiteral("Package source"), page);
    source_label->setBuddy(source_entry);
    source_entry->setEnabled(!recommended->isChecked());
    source_row->addWidget(source_entry, 1);
    python_tab->addLayout(source_row);
    QObject::connect(recommended, &QCheckBox::toggled, source_entry,
                     [source_entry](bool ticked) { source_entry->setEnabled(!ticked); });
    QHBoxLayout* python_buttons = add_button_row(python_tab);
    QPushButton* check_project = add_button(python_buttons, QStringLiteral("Check Current Project"),
                                            QStringLiteral("check_current_project_button"), page);
    QPushButton* install_missing = add_button(python_buttons, QStringLiteral("Install Missing Components"),
                                              QStringLiteral("install_missing_components_button"), page);
    QPushButton* test_source = add_button(python_buttons, QStringLiteral("Test Package Source"),
                                          QStringLiteral("test_package_source_button"), page);
    python_buttons->addStretch(1);

    // Windows Installer Builder: only where the installer it builds can run, as the Build menu offers
    // the installer there only.
    QPushButton* download = nullptr;
    QPushButton* recheck = nullptr;
    if (m_workbench.host.os_family == OsFamily::windows) {
        QVBoxLayout* installer_tab = add_tab(notebook, QStringLiteral("Windows Installer Builder"),
                                             QStringLiteral("installer_builder_tab"),
                                             QStringLiteral("Windows Installer Builder"), page);
        add_label(installer_tab,
                  QStringLiteral("This optional Windows component is needed only for Build Installer. "
                                 "Build EXE does not require it."),
                  QStringLiteral("installer_builder_intro"), page)
            ->setWordWrap(true);
        const std::optional<QString> compiler = m_readiness.find_inno_compiler();
        const QString status =
            compiler ? QStringLiteral("Installed: %1").arg(QDir::toNativeSeparators(*compiler))
                     : QStringLiteral(
                           "Not installed. Build Installer will remain unavailable until it is installed.");
        add_label(installer_tab, status, QStringLiteral("installer_builder_status"), page)->setWordWrap(true);
        QHBoxLayout* installer_buttons = add_button_row(installer_tab);
        download = add_button(installer_buttons, QStringLiteral("Open Official Download Page"),
                              QStringLiteral("open_download_page_button"), page);
        recheck =
            add_button(installer_buttons, QStringLiteral("Recheck"), QStringLiteral("recheck_button"), page);
        installer_buttons->addStretch(1);
    }

    // Product Updates.
    QVBoxLayout* updates_tab =
        add_tab(notebook, QStringLiteral("Product Updates"), QStringLiteral("product_updates_tab"),
                QStringLiteral("Product Update Channel"), page);
    auto* channel_choice = new QComboBox(page);
    name_widget(channel_choice, QStringLiteral("update_channel_choice"), QStringLiteral("Update channel"));
    channel_choice->addItems(UPDATE_CHANNELS);
    const QString stored_channel = stored_update_channel(settings);
    // A channel written into the file by hand is shown, and kept, as it is.
    if (!UPDATE_CHANNELS.contains(stored_channel)) channel_choice->addItem(stored_channel);
    channel_choice->setCurrentText(stored_channel);
    channel_choice->setFixedWidth(
        width_for_characters(channel_choice, CHANNEL_CHOICE_CHARACTERS,
                             channel_choice->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12));
    updates_tab->addWidget(channel_choice);
    QLineEdit* update_entry = make_entry(::current_update_url(settings), QStringLiteral("update_url_entry"),
                                         QStringLiteral("Update location"), page);
    update_entry->setEnabled(stored_channel == QLatin1String("Custom"));
    updates_tab->addWidget(update_entry);
    QObject::connect(channel_choice, &QComboBox::currentTextChanged, update_entry,
                     [this, update_entry](const QString& channel) {
                         update_entry->setText(stored_update_url(m_workbench.ui_settings, channel));
                         update_entry->setEnabled(channel == QLatin1String("Custom"));
                     });
    QHBoxLayout* updates_buttons = add_button_row(updates_tab);
    QPushButton* test_update = add_button(updates_buttons, QStringLiteral("Test Update Location"),
                                          QStringLiteral("test_update_location_button"), page);
    updates_buttons->addStretch(1);
    updates_tab->addSpacing(PROMISE_GAP);
    add_label(updates_tab,
              QStringLiteral("Tessellar will never silently install an update. "
                             "It will ask before opening or downloading anything."),
              QStringLiteral("update_promise"), page)
        ->setWordWrap(true);

    // Examples.
    QVBoxLayout* examples_tab = add_tab(notebook, QStringLiteral("Examples"), QStringLiteral("examples_tab"),
                                        QStringLiteral("Examples Source"), page);
    QLineEdit* examples_entry =
        make_entry(setting_text(settings, "examples_url"), QStringLiteral("examples_url_entry"),
                   QStringLiteral("Examples page"), page);
    examples_tab->addWidget(examples_entry);
    QHBoxLayout* examples_buttons = add_button_row(examples_tab);
    QPushButton* test_examples = add_button(examples_buttons, QStringLiteral("Test Examples Page"),
                                            QStringLiteral("test_examples_page_button"), page);
    QPushButton* more_examples = add_button(examples_buttons, QStringLiteral("Get More Examples"),
                                            QStringLiteral("get_more_examples_button"), page);
    examples_buttons->addStretch(1);

    // Cancel, then Save at the far right.
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    QPushButton* cancel = add_button(bar, QStringLiteral("Cancel"), QStringLiteral("cancel_button"), &window);
    QPushButton* save = add_button(bar, QStringLiteral("Save"), QStringLiteral("save_button"), &window);
    layout->addLayout(bar);

    QObject::connect(check_project, &QPushButton::clicked, &window,
                     [this] { m_readiness.show_build_readiness(QStringLiteral("build_exe")); });
    // The installer reads the saved package source, not an entry that is not saved yet.
    QObject::connect(install_missing, &QPushButton::clicked, &window, [this] {
        m_dependencies.install_packages_with_permission(m_dependencies.analyze_dependencies());
    });
    QObject::connect(test_source, &QPushButton::clicked, &window,
                     [this, &window, source_entry] { test_address(&window, source_entry->text(), true); });
    if (download) {
        QObject::connect(download, &QPushButton::clicked, &window, [this] { open_download_page(); });
        QObject::connect(recheck, &QPushButton::clicked, &window, [&closing, &window] {
            closing = Closing::recheck;
            window.close();
        });
    }
    QObject::connect(test_update, &QPushButton::clicked, &window,
                     [this, &window, update_entry] { test_address(&window, update_entry->text()); });
    QObject::connect(test_examples, &QPushButton::clicked, &window,
                     [this, &window, examples_entry] { test_address(&window, examples_entry->text()); });
    QObject::connect(more_examples, &QPushButton::clicked, &window, [this] {
        if (get_more_examples) get_more_examples();
    });
    QObject::connect(cancel, &QPushButton::clicked, &window, [&window] { window.close(); });
    QObject::connect(save, &QPushButton::clicked, &window, [&] {
        Json updated = m_workbench.ui_settings;
        const bool use_recommended = recommended->isChecked();
        updated["use_recommended_package_source"] = use_recommended;
        updated["package_index_url"] =
            (use_recommended ? PUBLIC_PACKAGE_INDEX_URL : source_entry->text().trimmed()).toStdString();
        const QString channel = channel_choice->currentText();
        updated["update_channel"] = channel.toStdString();
        if (!updated.contains("update_urls") || !updated["update_urls"].is_object())
            updated["update_urls"] = default_update_urls();
        updated["update_urls"][channel.toStdString()] = update_entry->text().trimmed().toStdString();
        const QString examples_url = examples_entry->text().trimmed();
        updated["examples_url"] = (examples_url.isEmpty() ? ONLINE_EXAMPLES_URL : examples_url).toStdString();
        try {
            save_ui_settings(m_workbench.paths, updated, m_workbench.host.os_family);
        } catch (const std::exception& failure) {
            // Nothing changes, and the window stays open for another try or Cancel.
            try {
                m_workbench.log.log_exception(QStringLiteral("Component Manager save failed"), failure);
            } catch (const std::exception&) {
                // The data folders are broken too; the box below still tells the user.
            }
            m_workbench.dialogs.show_error(
                WINDOW_TITLE,
                QStringLiteral("Could not save the settings:\n\n%1").arg(describe_failure(failure).message));
            return;
        }
        m_workbench.ui_settings = std::move(updated);
        closing = Closing::saved;
        window.close();
    });

    window.exec();
    return closing;
}

void ComponentManager::test_address(QWidget* owner, const QString& url, bool package_source) {
    // On a worker, so the window keeps painting for the up to 8 seconds a test may take.
    const std::optional<UrlTestResult> result = run_behind_busy_indicator<std::optional<UrlTestResult>>(
        owner, TEST_TITLE, QStringLiteral("Testing the connection..."),
        [url, package_source](const BusyOutput&) {
            return std::optional<UrlTestResult>(package_source ? test_package_source(url) : test_url(url));
        },
        std::nullopt);
    // Cut short only when the window or the program is going away: nobody is left to tell.
    if (!result) return;
    m_workbench.dialogs.show_information(TEST_TITLE, result->text);
}

void ComponentManager::open_download_page() {
    const QString failure = m_workbench.shell.open_url(INNO_SETUP_DOWNLOAD_URL);
    if (failure.isEmpty()) return;
    m_workbench.log.log_event(QStringLiteral("Open Inno Setup download page failed"), failure);
    m_workbench.dialogs.show_warning(
        WINDOW_TITLE, QStringLiteral("Could not open %1:\n%2").arg(INNO_SETUP_DOWNLOAD_URL, failure));
}
