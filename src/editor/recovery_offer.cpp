/*
 * Claims the recovery copies left in a folder, reads them off the window's thread and asks about
 * each readable one, newest first, until one is restored. A claim is the lock of the program that
 * left the copy: m_claimed holds it from offer_left_copies until let_go, so another running
 * instance cannot take the same copy meanwhile. The worker's results go to answer_all, which sends
 * unreadable copies to set_aside and the others to ask_about. finished() follows the last answer,
 * or comes at once when no copy was claimed.
 */
#include "editor/recovery_offer.h"

#include "app/workbench.h"
#include "editor/project_files.h"
#include "editor/unsaved_work_keeper.h"
#include "platform/instance_lock.h"
#include "platform/worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString question_title = QStringLiteral("Recover Unsaved Work");

QString shown_time(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A failure leaves `copy` empty and the reason in `problem`, which is how answer_all tells the two
// kinds apart. The project file is digested here too, so that hashing a large file stays on the
// worker.
RecoveryOffer::Found read_copy(RecoveryOffer::Found found) {
    QFile file(found.path);
    if (!file.open(QIODevice::ReadOnly)) {
        found.problem = file.errorString();
        return found;
    }
    found.copy = parse_recovery_copy(file.readAll(), &found.problem);
    if (found.copy && !found.copy->project.isEmpty())
        found.disk_sha256_now = file_sha256(found.copy->project);
    return found;
}

} // namespace

QString recovery_question_text(const RecoveryCopy& copy, const QString& disk_sha256_now) {
    const bool saved = !copy.project.isEmpty();
    QString disk_note;
    // An empty digest is taken as a missing file. This test has to come first, or the comparison
    // below would report that file as changed.
    if (saved && disk_sha256_now.isEmpty())
        disk_note = QStringLiteral("The project file is no longer on disk.\n\n");
    else if (saved && disk_sha256_now != copy.disk_sha256)
        disk_note = QStringLiteral("The project file on disk has changed since this copy was taken.\n\n");
    // One arg() call with all four texts fills the places in a single pass, so a "%1" inside a
    // file name is not replaced by a later value.
    return QStringLiteral("Brelvik Tessellar did not close normally, and a copy of unsaved work was kept.\n\n"
                          "Project: %1\nLocation: %2\nCopy taken: %3\n\n%4"
                          "Restore it into the editor as unsaved changes?\n\n"
                          "Yes restores it, No discards it, Cancel keeps it for the next start.")
        .arg(saved ? QFileInfo(copy.project).fileName() : QStringLiteral("New Unsaved Script"),
             saved ? QDir::toNativeSeparators(QFileInfo(copy.project).absolutePath())
                   : QStringLiteral("Not yet saved"),
             shown_time(copy.copied_at), disk_note);
}

RecoveryOffer::RecoveryOffer(Workbench& workbench, ProjectFiles& files, UnsavedWorkKeeper& keeper,
                             QString folder, QObject* parent)
    : QObject(parent), m_workbench(workbench), m_files(files), m_keeper(keeper), m_folder(std::move(folder)) {
}

RecoveryOffer::~RecoveryOffer() = default;

void RecoveryOffer::offer_left_copies() {
    const QDir folder(m_folder);
    std::vector<Found> found;
    for (const QString& name : folder.entryList({QStringLiteral("recovery-*.copy")}, QDir::Files)) {
        const QString stem = recovery_stem_of(name);
        // Passes over names without a stem, this program's own copy, and copies that an earlier
        // call has already claimed.
        if (stem.isEmpty() || stem == m_keeper.stem() || m_claimed.count(stem)) continue;
        // Held: that program still runs, and the copy is its own.
        std::unique_ptr<InstanceLock> lock = InstanceLock::try_take(recovery_lock_path(m_folder, stem));
        if (!lock) continue;
        m_claimed[stem] = std::move(lock);
        found.push_back({stem, folder.filePath(name), std::nullopt, {}, {}});
    }
    // Locks left by programs that ended with nothing unsaved.
    for (const QString& name : folder.entryList({QStringLiteral("recovery-*.lock")}, QDir::Files)) {
        // A lock whose copy still exists is left alone here, because it guards that copy and goes
        // with it in let_go.
        const QString stem = recovery_stem_of(name);
        if (stem == m_keeper.stem() || m_claimed.count(stem) ||
            QFileInfo::exists(recovery_copy_path(m_folder, stem)))
            continue;
        if (std::unique_ptr<InstanceLock> lock = InstanceLock::try_take(folder.filePath(name)))
            lock->release_and_remove();
    }
    if (found.empty()) {
        Q_EMIT finished();
        return;
    }
    run_in_worker<std::vector<Found>>(
        this,
        [found = std::move(found)]() mutable {
            // Works on the vector moved into the lambda and touches no member of this object, so
            // nothing is shared with the window's thread.
            for (Found& each : found)
                each = read_copy(std::move(each));
            return found;
        },
        [this](std::vector<Found> read) { answer_all(std::move(read)); });
}

void RecoveryOffer::answer_all(std::vector<Found> found) {
    std::vector<Found> whole;
    for (Found& each : found) {
        if (each.copy)
            whole.push_back(std::move(each));
        else
            set_aside(each);
    }
    // The comparison dereferences `copy`, so the entries without one must already have been sorted
    // out above.
    std::sort(whole.begin(), whole.end(),
              [](const Found& a, const Found& b) { return a.copy->copied_at > b.copy->copied_at; });
    bool asking = true;
    for (const Found& each : whole) {
        // With three copies and a restore at the second, the third is not asked about: its file
        // stays, its lock is released, and the next start can claim it.
        if (asking) asking = ask_about(each);
        let_go(each.stem); // unanswered copies stay for the next start
    }
    Q_EMIT finished();
}

bool RecoveryOffer::ask_about(const Found& found) {
    const RecoveryCopy& copy = *found.copy;
    const YesNoCancel answer = m_workbench.dialogs.ask_yes_no_cancel(
        question_title, recovery_question_text(copy, found.disk_sha256_now));
    // True means "go on to the next copy"; the file is left untouched.
    if (answer == YesNoCancel::cancel) return true;
    if (answer == YesNoCancel::no) {
        QFile::remove(found.path);
        m_workbench.log.log_event(QStringLiteral("Recovery copy discarded"), found.path);
        return true;
    }
    // Restoring replaces what the editor holds now, so that text gets its own question. Declining
    // keeps the recovery copy and moves on.
    if (!m_files.confirm_discard_or_save(QStringLiteral("restore the unsaved work"))) return true;
    // The keeper must know the project before the editor changes. With m_project already equal, a
    // report of unsaved work in this project queues no set_project, which would replace the copy's
    // digest with one of today's file.
    m_keeper.adopt(copy.project, copy.disk_sha256);
    m_files.restore_unsaved_work(copy.project, copy.text, shown_time(copy.copied_at));
    // The old copy goes only once the restored text is safe in this program's own.
    m_keeper.write_now();
    m_keeper.after_pending_writes([path = found.path] { QFile::remove(path); });
    m_workbench.log.log_event(QStringLiteral("Unsaved work restored"), found.path);
    return false;
}

void RecoveryOffer::set_aside(const Found& found) {
    // The suffix after ".copy" takes the file out of the "recovery-*.copy" pattern, so later
    // starts do not offer it again.
    const QString aside = found.path + QStringLiteral(".set-aside-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const bool moved = QFile::rename(found.path, aside);
    m_workbench.log.log_event(
        QStringLiteral("Recovery copy set aside"),
        QStringLiteral("%1: %2\n%3")
            .arg(found.path, found.problem,
                 moved ? QStringLiteral("Moved to: ") + aside : QStringLiteral("It could not be moved.")));
    let_go(found.stem);
}

void RecoveryOffer::let_go(const QString& stem) {
    // A stem without a claim is ignored, so releasing the same one twice does no harm.
    const auto claimed = m_claimed.find(stem);
    if (claimed == m_claimed.end()) return;
    claimed->second->release_and_remove();
    m_claimed.erase(claimed);
}
