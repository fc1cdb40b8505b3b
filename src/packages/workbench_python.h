#pragma once

#include "packages/python_environment.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConsoleView;
class QWidget;
class Workbench;

inline constexpr char PYTHON_ENVIRONMENT_TITLE[] = "Python Environment";

// The Python the workbench tests scripts, checks and installs packages and builds programs with: the
// interpreter of its own environment, made from the base interpreter discovery finds. It is made on a
// worker, from the first start on, and every user waits for a making in progress: Test Program without
// holding the window, the others behind a busy indicator.
class WorkbenchPython final : public QObject {
  public:
    WorkbenchPython(Workbench& workbench, QWidget& window, ConsoleView& console);

    QString environment_dir() const;
    // The environment's interpreter command once the environment has been made; absent while it is being
    // made. Nothing is run.
    std::optional<QStringList> made_interpreter() const;

    enum class Outcome { ready, no_base_interpreter, failed, declined };
    struct Ensured {
        Outcome outcome = Outcome::failed;
        QStringList command; // the environment's interpreter command when ready
        QString cause;       // when failed: why, with what Python said
        QString fix;         // when failed: what the user can do
    };

    // At start-up: when no environment has been made yet (an unfinished one counts as none), finds a
    // Python 3 and makes the environment from it on a worker; the console says when that starts and how it
    // ended. Without any Python 3 nothing is said. A broken environment is left to its first use.
    void prepare_in_background();
    bool preparing() const { return m_making != nullptr; }

    // Test Program's way in, never waiting on this thread: calls `then` with the environment's interpreter
    // command once it is made, or with nothing when there is none to be had (no Python 3, or making it
    // failed: the console said why). While the environment is being made, or when it still has to be made
    // (the making starts here), `then` is kept until the making ends and true is returned; otherwise it is
    // called before this returns. A kept `then` is dropped when `context` is gone.
    bool when_ready(QObject* context, std::function<void(const std::optional<QStringList>&)> then);

    // For the users that need the environment in line (pip, Build Program, Schedule Job): waits for a
    // making in progress, or makes it, behind a busy indicator. A failure is logged and shown with its
    // cause and fix; without any base interpreter nothing is shown, and the caller decides.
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
    struct Making;
    struct Made; // what a making ended with
    enum class Announcement { in_background, in_line, again };

    // Starts a making on a worker: from `base` when given, else from the interpreter discovery finds.
    void start_making(Announcement announcement, std::optional<QStringList> base = std::nullopt);
    // Whether there is any Python 3 to make it from, as far as looking at files tells; nothing is run.
    bool any_base_candidate() const;
    // Waits for the making in progress behind a busy indicator.
    Ensured wait_for_making();
    void settle(const std::shared_ptr<Making>& making, const Made& made);
    Ensured ensured_from(const Made& made) const;
    // One line at the console's end; while another operation writes there, to the event log only.
    void say(const QString& line);

    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const std::optional<QStringList>&)> then;
    };

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    std::optional<QSet<QString>> m_modules;
    std::shared_ptr<Making> m_making;     // the making in progress
    std::optional<Outcome> m_last_making; // how this session's last making ended
    std::vector<Waiter> m_waiters;
    int m_waits_in_line = 0;
};
