#pragma once

#include "packaging/build_options.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

// "Build Options": how this project is built, kept for every later build. It gathers and checks the
// choice; storing it is the owner's business.
class BuildOptionsDialog final : public QDialog {
  public:
    // `crash_hook` is where the crash report step is written for each build.
    BuildOptionsDialog(QWidget* owner, const QString& project_file, const QString& crash_hook,
                       const BuildOptions& options);

    // Shows `options` in the window's fields.
    void load(const BuildOptions& options);
    // The choice as it stands in the window.
    BuildOptions options() const;
    enum class PathKind { icon, data_file, data_folder };
    // Filled by the owner: asks for a path of that kind; empty when none was chosen.
    std::function<QString(PathKind kind)> choose_path;
    // Set when the user asked to forget the stored options instead of saving.
    bool forget_requested() const { return m_forget; }

  private:
    void add_kind_choices(QVBoxLayout* layout);
    void add_icon_and_imports(QVBoxLayout* layout);
    void add_data_frame(QVBoxLayout* layout);
    void add_extra_arguments(QVBoxLayout* layout);
    void add_crash_reports(QVBoxLayout* layout, const QString& crash_hook);
    void add_buttons(QVBoxLayout* layout);
    void add_data_row(const BuildDataEntry& entry);
    void add_chosen(PathKind kind);
    void check_and_save();

    QString m_script_folder;
    QRadioButton* m_one_file = nullptr;
    QRadioButton* m_one_folder = nullptr;
    QRadioButton* m_windowed = nullptr;
    QRadioButton* m_console = nullptr;
    QLineEdit* m_icon = nullptr;
    QPlainTextEdit* m_hidden_imports = nullptr;
    QTableWidget* m_data = nullptr;
    QLineEdit* m_extra = nullptr;
    QLineEdit* m_excluded = nullptr;
    QCheckBox* m_crash_reports = nullptr;
    QLabel* m_status = nullptr;
    bool m_forget = false;
};
