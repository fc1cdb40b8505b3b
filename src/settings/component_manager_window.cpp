/*
 * Builds the tabbed dialog and moves ComponentChoices between its widgets and the owner. The
 * constructor creates the widgets, load() then fills them from the stored choices, and choices()
 * reads them back when the owner handles save_requested. Test, install, download and examples
 * buttons only emit signals, so no network or file work happens here. Cancel and Recheck close the
 * dialog themselves, while Save leaves that to the owner. m_channel_urls, filled by load(),
 * supplies the address whenever another channel is picked.
 */
#include "settings/component_manager_window.h"

#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int COMPONENTS_WINDOW_WIDTH = 820;
constexpr int COMPONENTS_WINDOW_HEIGHT = 650;
constexpr int WINDOW_PADDING = 12;
constexpr int COMPONENTS_TAB_PADDING = 16;
constexpr int INTRO_WRAP_WIDTH = 730;
// This and the next width are counted in characters and turned into pixels by
// width_for_characters, unlike the pixel sizes around them.
constexpr int SOURCE_LABEL_CHARACTERS = 18;
constexpr int CHANNEL_CHOICE_CHARACTERS = 22;
constexpr int PROMISE_GAP = 16;

// The object name is for finding or styling the widget in code, the accessible name is what
// assistive tools such as screen readers announce.
void name_widget(QWidget* widget, const QString& object_name, const QString& accessible_name) {
    widget->setObjectName(object_name);
    widget->setAccessibleName(accessible_name);
}

// The text doubles as the accessible name. The label is returned so that callers can still set its
// font or wrapping.
QLabel* add_label(QVBoxLayout* layout, const QString& text, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    name_widget(label, object_name, text);
    layout->addWidget(label);
    return label;
}

QPushButton* make_named_button(const QString& text, const QString& object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    name_widget(button, object_name, text);
    button->setAutoDefault(false); // Return in an entry must not press a button the user did not choose
    return button;
}

QPushButton* add_button(QHBoxLayout* row, const QString& text, const QString& object_name, QWidget* parent) {
    QPushButton* button = make_named_button(text, object_name, parent);
    row->addWidget(button);
    return button;
}

QLineEdit* make_entry(const QString& object_name, const QString& accessible_name, QWidget* parent) {
    auto* entry = new QLineEdit(parent);
    name_widget(entry, object_name, accessible_name);
    return entry;
}

// A tab page with its padding and heading; the caller adds the rest below it.
QVBoxLayout* add_tab(QTabWidget* notebook, const QString& tab_text, const QString& object_name,
                     const QString& heading, QWidget*& page) {
    // The page goes back to the caller through the reference, because the widgets added later need
    // it as their parent.
    page = new QWidget(notebook);
    name_widget(page, object_name, tab_text);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(COMPONENTS_TAB_PADDING, COMPONENTS_TAB_PADDING, COMPONENTS_TAB_PADDING,
                               COMPONENTS_TAB_PADDING);
    // Keeps the content together at the top instead of spreading it over the height of the page.
    layout->setAlignment(Qt::AlignTop);
    // The heading's object name is derived from the page's: "examples_tab" gives
    // "examples_tab_heading". Renaming a tab therefore renames its heading too.
    add_label(layout, heading, object_name + QStringLiteral("_heading"), page)->setFont(ui_font(15, true));
    notebook->addTab(page, tab_text);
    return layout;
}

// addLayout hands the row to the tab's layout, which owns it from then on, so callers can fill it
// without having to delete it.
QHBoxLayout* add_button_row(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    return row;
}

} // namespace

// The notebook has to exist before the add_ methods run, since each of them puts its page into it.
// Their order is the order of the tabs. The entries stay unfilled until load() is called.
ComponentManagerWindow::ComponentManagerWindow(QWidget* owner, bool installer_tab,
                                               const std::optional<QString>& installer_compiler)
    : QDialog(owner) {
    name_widget(this, QStringLiteral("component_manager_window"), COMPONENT_MANAGER_TITLE);
    setWindowTitle(COMPONENT_MANAGER_TITLE);
    resize(COMPONENTS_WINDOW_WIDTH, COMPONENTS_WINDOW_HEIGHT);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(WINDOW_PADDING, WINDOW_PADDING, WINDOW_PADDING, WINDOW_PADDING);
    m_notebook = new QTabWidget(this);
    name_widget(m_notebook, QStringLiteral("component_manager_tabs"),
                QStringLiteral("Component Manager tabs"));
    // The stretch gives spare height to the tabs, so the closing buttons stay at the bottom at
    // their natural height.
    layout->addWidget(m_notebook, 1);

    add_python_tab();
    // Only where the installer it builds can run, as the Build menu offers the installer there only.
    if (installer_tab) add_installer_tab(installer_compiler);
    add_updates_tab();
    add_examples_tab();
    add_closing_buttons(layout);
}

// The source entry can be edited only while the recommended source is unticked. Ticking the box
// disables the entry but keeps its text, so unticking it again before saving brings back what was
// typed.
void ComponentManagerWindow::add_python_tab() {
    QWidget* page = nullptr;
    QVBoxLayout* tab =
        add_tab(m_notebook, QStringLiteral("Python Components"), QStringLiteral("python_components_tab"),
                QStringLiteral("Python Components"), page);
    QLabel* intro = add_label(
        tab,
        QStringLiteral(
            "Checks the current project and can install missing Python packages after your approval."),
        QStringLiteral("python_components_intro"), page);
    intro->setWordWrap(true);
    intro->setMaximumWidth(INTRO_WRAP_WIDTH);
    m_recommended = new QCheckBox(QStringLiteral("Use recommended Python package source"), page);
    name_widget(m_recommended, QStringLiteral("recommended_source_check"), m_recommended->text());
    tab->addWidget(m_recommended);
    auto* source_row = new QHBoxLayout;
    auto* source_label = new QLabel(QStringLiteral("Package source:"), page);
    name_widget(source_label, QStringLiteral("package_source_label"), source_label->text());
    source_label->setFixedWidth(width_for_characters(source_label, SOURCE_LABEL_CHARACTERS));
    source_row->addWidget(source_label);
    m_source = make_entry(QStringLiteral("package_source_entry"), QStringLiteral("Package source"), page);
    source_label->setBuddy(m_source);
    source_row->addWidget(m_source, 1);
    tab->addLayout(source_row);
    // toggled fires only when the state changes. load() may set the state the box already has,
    // which is why it sets the entry's enabled state itself as well.
    connect(m_recommended, &QCheckBox::toggled, m_source,
            [this](bool ticked) { m_source->setEnabled(!ticked); });

    QHBoxLayout* buttons = add_button_row(tab);
    QPushButton* check_project = add_button(buttons, QStringLiteral("Check Current Project"),
                                            QStringLiteral("check_current_project_button"), page);
    QPushButton* install_missing = add_button(buttons, QStringLiteral("Install Missing Components"),
                                              QStringLiteral("install_missing_components_button"), page);
    QPushButton* test_source = add_button(buttons, QStringLiteral("Test Package Source"),
                                          QStringLiteral("test_package_source_button"), page);
    buttons->addStretch(1);
    connect(check_project, &QPushButton::clicked, this, &ComponentManagerWindow::check_project_requested);
    connect(install_missing, &QPushButton::clicked, this, &ComponentManagerWindow::install_missing_requested);
    // The text is read at the moment of the click, so the test covers what is typed now, saved or
    // not. The true marks it as a package source, which the owner tests with test_package_source
    // instead of test_url.
    connect(test_source, &QPushButton::clicked, this,
            [this] { Q_EMIT test_requested(m_source->text(), true); });
}

// The status line is computed once, from the compiler path given to the constructor, and is not
// updated while the window is open.
void ComponentManagerWindow::add_installer_tab(const std::optional<QString>& compiler) {
    QWidget* page = nullptr;
    QVBoxLayout* tab =
        add_tab(m_notebook, QStringLiteral("Windows Installer Builder"),
                QStringLiteral("installer_builder_tab"), QStringLiteral("Windows Installer Builder"), page);
    add_label(tab,
              QStringLiteral("This optional Windows component is needed only for Build Installer. "
                             "Build EXE does not require it."),
              QStringLiteral("installer_builder_intro"), page)
        ->setWordWrap(true);
    // The path is shown with the platform's separators: on Windows, "C:/Tools/x.exe" reads
    // "C:\Tools\x.exe".
    const QString status =
        compiler
            ? QStringLiteral("Installed: %1").arg(QDir::toNativeSeparators(*compiler))
            : QStringLiteral("Not installed. Build Installer will remain unavailable until it is installed.");
    add_label(tab, status, QStringLiteral("installer_builder_status"), page)->setWordWrap(true);
    QHBoxLayout* buttons = add_button_row(tab);
    QPushButton* download = add_button(buttons, QStringLiteral("Open Official Download Page"),
                                       QStringLiteral("open_download_page_button"), page);
    // Recheck ends the dialog with its own result code, 2, which differs from QDialog's Rejected
    // (0) and Accepted (1). The owner can thus tell it apart from Cancel and Save.
    QPushButton* recheck =
        add_button(buttons, QStringLiteral("Recheck"), QStringLiteral("recheck_button"), page);
    buttons->addStretch(1);
    connect(download, &QPushButton::clicked, this, &ComponentManagerWindow::download_page_requested);
    // The owner opens a fresh window once this one is gone, so its status line is computed again.
    connect(recheck, &QPushButton::clicked, this, [this] { done(RECHECK); });
}

void ComponentManagerWindow::add_updates_tab() {
    QWidget* page = nullptr;
    QVBoxLayout* tab =
        add_tab(m_notebook, QStringLiteral("Product Updates"), QStringLiteral("product_updates_tab"),
                QStringLiteral("Product Update Channel"), page);
    m_channel = new QComboBox(page);
    name_widget(m_channel, QStringLiteral("update_channel_choice"), QStringLiteral("Update channel"));
    // A starting list only; load() replaces it with channels(), which may hold one more entry.
    m_channel->addItems(UPDATE_CHANNELS);
    // The fixed width holds 22 characters plus the style's scroll bar extent and 12 more pixels,
    // so the box does not change size with the channel names it lists.
    m_channel->setFixedWidth(
        width_for_characters(m_channel, CHANNEL_CHOICE_CHARACTERS,
                             m_channel->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12));
    tab->addWidget(m_channel);
    m_update_url = make_entry(QStringLiteral("update_url_entry"), QStringLiteral("Update location"), page);
    tab->addWidget(m_update_url);
    // Connected after the list is filled and the address entry exists: adding the first items
    // already changes the current text, and show_channel writes to that entry.
    connect(m_channel, &QComboBox::currentTextChanged, m_update_url,
            [this](const QString& channel) { show_channel(channel); });
    QHBoxLayout* buttons = add_button_row(tab);
    QPushButton* test_update = add_button(buttons, QStringLiteral("Test Update Location"),
                                          QStringLiteral("test_update_location_button"), page);
    buttons->addStretch(1);
    tab->addSpacing(PROMISE_GAP);
    add_label(tab,
              QStringLiteral("Tessellar will never silently install an update. "
                             "It will ask before opening or downloading anything."),
              QStringLiteral("update_promise"), page)
        ->setWordWrap(true);
    // The false marks a plain address, so a local folder is not treated as a package source here.
    connect(test_update, &QPushButton::clicked, this,
            [this] { Q_EMIT test_requested(m_update_url->text(), false); });
}

void ComponentManagerWindow::add_examples_tab() {
    QWidget* page = nullptr;
    QVBoxLayout* tab = add_tab(m_notebook, QStringLiteral("Examples"), QStringLiteral("examples_tab"),
                               QStringLiteral("Examples Source"), page);
    m_examples_url = make_entry(QStringLiteral("examples_url_entry"), QStringLiteral("Examples page"), page);
    tab->addWidget(m_examples_url);
    QHBoxLayout* buttons = add_button_row(tab);
    QPushButton* test_examples = add_button(buttons, QStringLiteral("Test Examples Page"),
                                            QStringLiteral("test_examples_page_button"), page);
    QPushButton* more_examples = add_button(buttons, QStringLiteral("Get More Examples"),
                                            QStringLiteral("get_more_examples_button"), page);
    buttons->addStretch(1);
    // Tests the address as it stands in the entry, even before it is saved.
    connect(test_examples, &QPushButton::clicked, this,
            [this] { Q_EMIT test_requested(m_examples_url->text(), false); });
    connect(more_examples, &QPushButton::clicked, this, &ComponentManagerWindow::more_examples_requested);
}

// Cancel, then Save at the far right.
void ComponentManagerWindow::add_closing_buttons(QVBoxLayout* layout) {
    // Both buttons come from make_named_button, so neither becomes the default by having the focus
    // when Return is pressed in an entry.
    QDialogButtonBox* row = make_button_row(this);
    QPushButton* cancel =
        add_to_row(row, make_named_button(QStringLiteral("Cancel"), QStringLiteral("cancel_button"), this));
    QPushButton* save =
        add_to_row(row, make_named_button(QStringLiteral("Save"), QStringLiteral("save_button"), this));
    layout->addWidget(row);
    // Closing a visible dialog this way rejects it, so exec() returns Rejected and the owner
    // stores nothing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // Save does not close the window. The owner stores the choices first and accepts the dialog
    // only if that worked.
    connect(save, &QPushButton::clicked, this, &ComponentManagerWindow::save_requested);
}

// Runs when the user picks another channel. Only "Custom" has an address that can be edited: going
// from Custom to Beta shows Beta's address from the map and disables the entry. A channel missing
// from the map shows an empty address.
void ComponentManagerWindow::show_channel(const QString& channel) {
    m_update_url->setText(m_channel_urls.value(channel));
    m_update_url->setEnabled(channel == QLatin1String("Custom"));
}

// Fills the widgets from the choices. The enabled states are set here directly rather than left to
// the change signals, which may not fire or are blocked.
void ComponentManagerWindow::load(const ComponentChoices& choices) {
    m_recommended->setChecked(choices.use_recommended_source);
    m_source->setText(choices.package_source);
    m_source->setEnabled(!choices.use_recommended_source);
    m_channel_urls = choices.channel_urls;
    // Blocks the channel box's signals until the function returns. Clearing and refilling the list
    // would otherwise call show_channel for passing selections such as the empty text and the
    // first channel.
    const QSignalBlocker quiet(m_channel);
    m_channel->clear();
    m_channel->addItems(choices.channels());
    // A box that is not editable can only select text it already lists. channels() includes
    // update_channel even when it is not a built-in one, so the stored channel is found here.
    m_channel->setCurrentText(choices.update_channel);
    // Taken from update_url, since the blocked signal does not bring the address in through
    // show_channel.
    m_update_url->setText(choices.update_url);
    m_update_url->setEnabled(choices.update_channel == QLatin1String("Custom"));
    m_examples_url->setText(choices.examples_url);
}

// Returns the entries untrimmed, disabled ones included; with_component_choices does the trimming
// and drops a typed source when the recommended one is ticked. channel_urls goes back as it was
// loaded, while the address on screen travels in update_url.
ComponentChoices ComponentManagerWindow::choices() const {
    ComponentChoices choices;
    choices.use_recommended_source = m_recommended->isChecked();
    choices.package_source = m_source->text();
    choices.update_channel = m_channel->currentText();
    choices.update_url = m_update_url->text();
    choices.examples_url = m_examples_url->text();
    choices.channel_urls = m_channel_urls;
    return choices;
}
