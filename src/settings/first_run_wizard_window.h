#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// What the welcome window edits: the dashboard theme, "day" or "night".
struct WelcomeChoices {
    QString theme;
    bool operator==(const WelcomeChoices&) const = default;
};

// The welcome window: a theme choice, the component report, the suggested first step and the
// buttons. It shows what the owner tells it and says which button was pressed.
class FirstRunWizardWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit FirstRunWizardWindow(QWidget* owner);

    void load(const WelcomeChoices& choices);
    WelcomeChoices choices() const;

    // While a check runs: the report says `text`, Check Components waits and nothing is offered.
    void show_checking(const QString& text);
    // The check's report; Install PyInstaller is offered when `pyinstaller_installable`.
    void show_report(const QString& text, bool pyinstaller_installable);

  Q_SIGNALS:
    void check_requested();
    void component_manager_requested();
    void install_pyinstaller_requested();
    void finish_requested();
    void example_requested();

  private:
    void add_welcome(QVBoxLayout* layout);
    void add_theme_row(QVBoxLayout* layout);
    void add_report(QVBoxLayout* layout);
    void add_first_step_row(QVBoxLayout* layout);
    void add_closing_buttons(QVBoxLayout* layout);

    QComboBox* m_theme = nullptr;
    QPlainTextEdit* m_report = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_check = nullptr;
};
