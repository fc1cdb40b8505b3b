/*
 * Turns the result of a long operation into the texts it is told with: event log record, console
 * lines, status label and error box. outcome_words branches on the outcome; timed-out and failed
 * results set nouns from a small table into shared sentences, while a cancelled one is worded from
 * the operation's name, except for a run. Nothing is shown or stored here, and a field left empty
 * means that its channel stays silent. No state is kept between calls, so their order does not
 * matter.
 */
#include "app/operation_words.h"

#include "app/platform_wording.h"

namespace {

// The texts that differ between the operations; the shapes they go into are the same for all.
struct KindWords {
    const char* log_subject;  // "{subject} timed out" / "{subject} failed" in the event log
    const char* console_noun; // "[{noun} timed out after ...]", "[{noun} failed]"
    const char* status_noun;  // "{noun} finished", "{noun} timed out", "{noun} failed"
    const char* box_noun;     // "{noun} timed out after ...", "{noun} failed:"
    const char* exit_failed;  // the box of a child that ended with an error code
};

// A null noun is a choice the callers act on: without log_subject the log title starts with the
// operation's name, without box_noun a timeout gets no box, and without exit_failed an error code
// gets none.
KindWords kind_words(OperationKind kind) {
    switch (kind) {
    case OperationKind::build:
        return {nullptr, "Build", "Build", "Build", nullptr};
    case OperationKind::installer:
        return {"Installer build", "Installer build", "Installer", "Installer build",
                "Installer compile failed. See Output / Console for details."};
    case OperationKind::linux_package:
        return {"Linux package build", "Linux package build", "Linux package", "Linux package build",
                "Linux package build failed. See Output / Console for details."};
    case OperationKind::zip:
        return {"Portable ZIP", "Portable ZIP", "Portable ZIP", nullptr, nullptr};
    case OperationKind::run:
        return {"Run Script", "Failed to run script", "Run", nullptr, nullptr};
    case OperationKind::check:
    case OperationKind::pip:
    case OperationKind::download:
        break;
    }
    return {nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Null becomes an empty string, since the table above holds nulls.
QString text(const char* words) {
    return words ? QString::fromUtf8(words) : QString();
}

// log_kind and the box fields stay empty, so a cancellation is recorded as a plain event and
// raises no error box. A cancelled ZIP, for example, gets the log title "Zip It Up cancelled".
OutcomeWords cancelled_words(OperationKind kind, OsFamily os) {
    OutcomeWords words;
    if (kind == OperationKind::run) {
        // A run is stopped with Stop (Ctrl+F2) as well as Cancel, and told the same way.
        words.log_title = QStringLiteral("Run Script stopped");
        words.log_text = QStringLiteral("Stopped by user");
        words.console = QStringLiteral("\n[Stopped by user]\n");
        words.status = QStringLiteral("Run stopped");
        return words;
    }
    const QString name = operation_name(kind, os);
    words.log_title = name + QStringLiteral(" cancelled");
    words.log_text = QStringLiteral("Cancelled by user");
    words.console = QStringLiteral("\n%1 was cancelled.\n").arg(name);
    words.status = QStringLiteral("Cancelled");
    return words;
}

OutcomeWords timed_out_words(OperationKind kind, const OperationResult& result, OsFamily os) {
    const KindWords nouns = kind_words(kind);
    OutcomeWords words;
    words.log_kind = QStringLiteral("TimeoutExpired");
    words.log_text = result.detail;
    words.status = text(nouns.status_noun) + QStringLiteral(" timed out");
    // A run returns early and so never gets a box. The integer division drops a part second: 90500
    // ms is told as 90 seconds.
    if (kind == OperationKind::run) {
        words.log_title = QStringLiteral("Run Script timed out");
        words.console =
            QStringLiteral("\n[Script timed out after %1 seconds]\nThis script may still be valid. "
                           "Increase the Run Script timeout in Settings, or set it to 0 for no "
                           "limit.\n")
                .arg(result.timeout_ms / 1000);
        return words;
    }
    const QString limit = time_limit_words(result.timeout_ms);
    const QString name = operation_name(kind, os);
    // A build has no log subject, so its title takes the name that depends on the system; an
    // installer gives "Installer build timed out" on each of them.
    words.log_title = (nouns.log_subject ? text(nouns.log_subject) : name) + QStringLiteral(" timed out");
    words.console = QStringLiteral("\n[%1 timed out after %2]\n").arg(text(nouns.console_noun), limit);
    // A ZIP has no box noun, so its timeout reaches only the log, the console and the status. An
    // installer stopped at 600000 ms gets "Installer build timed out after 10 minutes."
    if (nouns.box_noun) {
        words.box_title = name;
        words.box_text = QStringLiteral("%1 timed out after %2.").arg(text(nouns.box_noun), limit);
    }
    return words;
}

// Serves both failed and failed_to_start. Only the first, and only with an empty detail, counts as
// a child that ended with an error code; everything else is reported in full with its detail.
OutcomeWords failed_words(OperationKind kind, const OperationResult& result, OsFamily os) {
    const KindWords nouns = kind_words(kind);
    const QString name = operation_name(kind, os);
    OutcomeWords words;
    words.status = text(nouns.status_noun) + QStringLiteral(" failed");
    // A child that ran and ended with an error code has its messages in the console already.
    if (result.outcome == OperationOutcome::failed && result.detail.isEmpty()) {
        // Set for the installer and the Linux package alone. The other kinds leave here with just
        // the status label, and no kind gets a log record on this path.
        if (nouns.exit_failed) {
            words.box_title = name;
            words.box_text = text(nouns.exit_failed);
        }
        return words;
    }
    words.log_title = (nouns.log_subject ? text(nouns.log_subject) : name) + QStringLiteral(" failed");
    words.log_kind = QStringLiteral("OSError");
    words.log_text = result.detail;
    if (kind == OperationKind::run) {
        words.console = QStringLiteral("\n[Failed to run script]\n%1\n").arg(result.detail);
        return words;
    }
    // One arg() call fills both places in a single pass, so a "%1" or "%2" that happens to stand
    // in the detail is kept as it is.
    words.console = QStringLiteral("\n[%1 failed]\n%2\n").arg(text(nouns.console_noun), result.detail);
    words.box_title = name;
    // A ZIP has a null box_noun, so the shared sentence would start with nothing; it has one of
    // its own instead.
    words.box_text = kind == OperationKind::zip
                         ? QStringLiteral("The portable ZIP could not be created:\n\n%1").arg(result.detail)
                         : QStringLiteral("%1 failed:\n\n%2").arg(text(nouns.box_noun), result.detail);
    return words;
}

} // namespace

QString operation_name(OperationKind kind, OsFamily os) {
    switch (kind) {
    case OperationKind::run:
        return QStringLiteral("Test Program");
    case OperationKind::build:
        return worded(wording::build_title, os);
    case OperationKind::check:
        return QStringLiteral("Check Built Program");
    case OperationKind::zip:
        return QStringLiteral("Zip It Up");
    case OperationKind::installer:
        return QStringLiteral("Build Installer");
    case OperationKind::linux_package:
        return QStringLiteral("Linux Package");
    case OperationKind::pip:
        return QStringLiteral("Install Required Components");
    case OperationKind::download:
        return QStringLiteral("Get More Examples");
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above. With no
    // default label, a compiler can warn when a new kind is left out.
    return {};
}

QString operation_history_kind(OperationKind kind) {
    switch (kind) {
    case OperationKind::run:
        return QStringLiteral("run_script");
    case OperationKind::installer:
        return QStringLiteral("build_installer");
    case OperationKind::linux_package:
        return QStringLiteral("build_linux_package");
    // Build, check, ZIP, pip and download all come out as "build_exe", and so would a new kind
    // without a case of its own.
    default:
        return QStringLiteral("build_exe");
    }
}

QString time_limit_words(qint64 milliseconds) {
    // The part second is dropped before the test for whole minutes: 60500 ms becomes 60 and reads
    // "1 minute", while 90000 ms stays "90 seconds". The test for more than zero keeps 0 as "0
    // seconds", since 0 % 60 is 0 as well.
    const qint64 seconds = milliseconds / 1000;
    if (seconds > 0 && seconds % 60 == 0) {
        const qint64 minutes = seconds / 60;
        return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
    }
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

OutcomeWords outcome_words(OperationKind kind, const OperationResult& result, OsFamily os) {
    switch (result.outcome) {
    case OperationOutcome::ok: {
        OutcomeWords words;
        const char* noun = kind_words(kind).status_noun;
        // A check, pip or download has no status noun; without this test its label would read "
        // finished".
        if (noun) words.status = text(noun) + QStringLiteral(" finished");
        // The only place that sets success; the other outcomes keep the default false.
        words.success = true;
        return words;
    }
    case OperationOutcome::cancelled:
        return cancelled_words(kind, os);
    case OperationOutcome::timed_out:
        return timed_out_words(kind, result, os);
    case OperationOutcome::failed:
    case OperationOutcome::failed_to_start:
        return failed_words(kind, result, os);
    }
    return {};
}
