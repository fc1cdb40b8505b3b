#pragma once

#include "app/settings.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <utility>
#include <vector>

class NumberField;
class QCheckBox;
class QFormLayout;
class QLabel;
class QTabWidget;
class QWidget;

// The Settings window: General, Console Colours and Build tabs over Cancel and Save Settings. It only
// shows and edits a settings value; asking for colours, saving and the Build tab's buttons are its
// owner's, through the signals.
class SettingsWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit SettingsWindow(QWidget* parent);

    void load_settings(const SettingsValue& settings);
    // Writes what the window shows into `settings`; false, leaving it as it was, while a number field
    // holds no number.
    bool apply_to(SettingsValue& settings) const;

    // The background shown for a console state ("normal", "error", ...), and a newly chosen one; the
    // window's own copy of the colours goes into the settings on apply_to.
    QString background(const QString& state) const;
    void set_background(const QString& state, const QString& colour);

    Q_SIGNAL void background_choice_requested(const QString& state, const QString& shown_name);
    Q_SIGNAL void build_history_requested();
    Q_SIGNAL void recreate_environment_requested();
    Q_SIGNAL void save_requested();

  private:
    void build_general_tab(QTabWidget* tabs);
    void build_colours_tab(QTabWidget* tabs);
    void build_build_tab(QTabWidget* tabs);
    void add_checks(QFormLayout* form, int first, int count);
    void show_preview(const QString& state);
    QString colour(const QString& key) const;

    std::vector<std::pair<bool SettingsValue::*, QCheckBox*>> m_checks;
    NumberField* m_timeout = nullptr;
    NumberField* m_delay = nullptr;
    QMap<QString, QLabel*> m_previews; // by console state
    NamedTexts m_colours;
};
