#pragma once

#include "scheduling/task_schedule.h"
#include "ui/themes.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The "Schedule Project" window: the project to schedule, the task name, the kind of schedule and
// the daily time, a red status line for problems and the buttons. It only gathers the choice; what
// the buttons do is the owner's business.
class ScheduleDialog final : public QDialog {
  public:
    // `colours` is the current dashboard palette; its frame_bg and label_fg colour every label and frame.
    ScheduleDialog(QWidget* owner, const Palette& colours, const ScheduleWording& wording,
                   const QString& project_title, const QString& project_file);

    // Filled by the owner; each is called only when set.
    std::function<void()> create_schedule;
    std::function<void()> open_task_scheduler;

    // The task name, the chosen kind (the first when the value is not offered) and the time.
    void load(const ScheduleForm& form);
    ScheduleForm form() const;
    void set_status(const QString& text);

  private:
    void apply_colours(const Palette& colours);
    QGroupBox* make_project_frame(const QString& project_title, const QString& project_file);
    QGroupBox* make_settings_frame();
    void add_buttons(QVBoxLayout* layout, const QString& jobs_button);
    void choose_kind(int index);

    QList<ScheduleKind> m_kind_list;
    QLineEdit* m_task_name = nullptr;
    QLineEdit* m_time = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QLabel* m_kind_help = nullptr;
    QLabel* m_status = nullptr;
};
