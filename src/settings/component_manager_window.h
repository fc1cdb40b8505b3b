#pragma once

#include "settings/component_choices.h"

#include <QDialog>
#include <QString>

#include <optional>

// The title of the window and of the boxes that speak for it.
inline const QString COMPONENT_MANAGER_TITLE = QStringLiteral("Component Manager");

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

// The Component Manager's window: package source, installer compiler, update channel and examples
// page. It shows and gathers ComponentChoices and says which button was pressed; what the buttons do
// is the owner's business.
class ComponentManagerWindow final : public QDialog {
    Q_OBJECT
  public:
    // The result when Recheck closed the window, beside Accepted (saved) and Rejected.
    static constexpr int RECHECK = 2;

    // `installer_compiler` is shown on the Windows Installer Builder tab, offered only when
    // `installer_tab` is set; absent when none is installed.
    ComponentManagerWindow(QWidget* owner, bool installer_tab,
                           const std::optional<QString>& installer_compiler);

    void load(const ComponentChoices& choices);
    ComponentChoices choices() const;

  Q_SIGNALS:
    void check_project_requested();
    void install_missing_requested();
    // `package_source` when the address is a package source, which may also be a local folder.
    void test_requested(const QString& url, bool package_source);
    void download_page_requested();
    void more_examples_requested();
    // Save was pressed; the owner stores choices() and accepts the window, or leaves it open.
    void save_requested();

  private:
    void add_python_tab();
    void add_installer_tab(const std::optional<QString>& compiler);
    void add_updates_tab();
    void add_examples_tab();
    void add_closing_buttons(QVBoxLayout* layout);
    void show_channel(const QString& channel);

    QTabWidget* m_notebook = nullptr;
    QCheckBox* m_recommended = nullptr;
    QLineEdit* m_source = nullptr;
    QComboBox* m_channel = nullptr;
    QLineEdit* m_update_url = nullptr;
    QLineEdit* m_examples_url = nullptr;
    QMap<QString, QString> m_channel_urls;
};
