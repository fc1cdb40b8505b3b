#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// A copy of the editor's unsaved text, kept so that a crash or a killed session loses nothing.
//
// On disk: one line of JSON (ASCII) naming what the text belongs to, a line feed, then the text as
// UTF-8, exactly text_bytes long:
//   {"format":"Brelvik Tessellar recovery copy","version":1,"project":"/home/ann/report.py",
//    "copied_at":"2026-12-17T14:03:12","disk_sha256":"…","text_bytes":1234,"text_sha256":"…"}
// The text's length and digest tell a whole copy from a truncated or damaged one.
struct RecoveryCopy {
    QString project;     // the project file's absolute path; empty for a script never saved
    QDateTime copied_at; // local time, to the second
    QString disk_sha256; // the project file's digest when it was opened or last saved; empty if none
    QString text;
};

inline constexpr int RECOVERY_COPY_VERSION = 1;

QByteArray recovery_copy_bytes(const RecoveryCopy& copy);

// The copy the bytes hold, or nothing with the reason in `problem` when they are not a whole copy of
// this program's form (empty, truncated, damaged, foreign, a later version).
std::optional<RecoveryCopy> parse_recovery_copy(const QByteArray& bytes, QString* problem = nullptr);

// The SHA-256 of a file's bytes in lower-case hex; empty when the file cannot be read.
QString file_sha256(const QString& path);

// Where the copies live and how they are named. Each running program has its own stem (its process
// id and start time), a copy "recovery-{stem}.copy" and a lock "recovery-{stem}.lock" held while it runs.
QString recovery_folder(const QString& app_data_dir);
QString recovery_copy_path(const QString& folder, const QString& stem);
QString recovery_lock_path(const QString& folder, const QString& stem);
// The stem of a copy's or a lock's file name, or empty when the name is neither.
QString recovery_stem_of(const QString& file_name);
