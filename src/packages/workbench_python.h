#pragma once

#include "packages/python_environment.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Workbench;
class QWidget;

inline constexpr char PYTHON_ENVIRONMENT_TITLE[] = "Python Environment";

// The Python the workbench tests scripts, checks and installs packages and builds programs with: the
// interpreter of its own environment, made on first need from the base interpreter discovery finds.
class WorkbenchPython final : public QObject {
  public:
    WorkbenchPython(Workbench& workbench, QWidget* window);

    QString environment_dir() const;
    // The environment's interpreter command once the environment has been made; nothing is run.
    std::optional<QStringList> made_interpreter() const;

    enum class Outcome { ready, no_base_interpreter, failed, declined };
    struct Ensured {
        Outcome outcome = Outcome::failed;
        QStringList command; // the environment's interpreter command when ready
    };
    // Makes the environment when it is missing or its interpreter is gone: announced, then behind a busy
    // indicator. A failure is logged and shown with its cause and fix; without any base interpreter
    // nothing is shown, and the caller decides.
    Ensured ensure_environment();
    // Makes it anew from the base interpreter, whatever state it is in, when the user agrees; says when
    // it is ready. Without any base interpreter nothing is shown.
    Ensured recreate_environment();

    // What the environment can import, as last listed; absent until a listing arrived.
    const std::optional<QSet<QString>>& importable_modules() const { return m_modules; }
    // Lists it again on a worker, when the environment has been made (at start-up).
    void refresh_importable_modules();
    // Lists it again now, behind a busy indicator (after pip changed it).
    void list_importable_modules_now();

  private:
    // Tells the user, or asks when `ask` is set, then makes the environment.
    Ensured make_environment(const QString& announcement, bool ask);

    Workbench& m_workbench;
    QWidget* m_window;
    std::optional<QSet<QString>> m_modules;
};
