#pragma once

#include "platform/operation.h"
#include "platform/os_family.h"

#include <QString>

// Every long operation the workbench runs, for the words its outcomes are told in.
enum class OperationKind { run, build, check, zip, installer, linux_package, pip, download };

// Everything one outcome is told with; an empty text is not shown.
struct OutcomeWords {
    QString log_title; // the event log's record
    QString log_kind;  // the failure's kind ("TimeoutExpired"); empty: a plain event
    QString log_text;  // the record's text
    QString console;   // added to the console
    QString status;    // the operation's last label: the timer's caption and the status line
    QString box_title; // an error box
    QString box_text;
    bool success = false; // for the duration history and the console's colour
};

// The operation's name in its own words ("Build Program", "Zip It Up!").
QString operation_name(OperationKind kind, OsFamily os);

// The kind the duration history records the operation under.
QString operation_history_kind(OperationKind kind);

// A time limit in words: whole minutes as minutes ("10 minutes", "1 minute"), else seconds.
QString time_limit_words(qint64 milliseconds);

// The one wording of every outcome of every operation. A success is told by each operation itself
// (what it made); here it gives only the last label. A run's time limit is told in seconds, as its
// setting is given.
OutcomeWords outcome_words(OperationKind kind, const OperationResult& result, OsFamily os);
