/*
 * Packs a project's text into a recovery copy and reads it back: one line of JSON, a newline, then
 * the text as UTF-8. The header holds the text's byte count and SHA-256, so parse_recovery_copy
 * can refuse a copy that was cut short or changed. The path functions and recovery_stem_of share
 * one prefix and the same suffixes, which lets a file name be turned back into its stem. Nothing
 * here writes to disk; the results are bytes, paths and digests.
 */
#include "app/recovery_copy.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

using Json = nlohmann::ordered_json;

// The parser compares the header with this text, so changing it makes copies already written
// unreadable.
const char* const format_name = "Brelvik Tessellar recovery copy";
// Has no zone and no milliseconds: a time read back counts as local time and is exact to the
// second.
const QString copied_at_form = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString copy_prefix = QStringLiteral("recovery-");
const QString copy_suffix = QStringLiteral(".copy");
const QString lock_suffix = QStringLiteral(".lock");

QString sha256_hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The reason is written only on a refusal, so after a success the caller's text keeps its old
// value. A null problem is allowed.
std::optional<RecoveryCopy> refuse(QString* problem, const QString& reason) {
    if (problem) *problem = reason;
    return std::nullopt;
}

// Null stands for a missing member and for one of the wrong type, so get() on a result that is not
// null matches its type. The pointer leads into the header and is valid only as long as that
// lives.
const Json* member(const Json& header, const char* key, Json::value_t type) {
    const auto found = header.find(key);
    if (found == header.end()) return nullptr;
    // Whole numbers parse as unsigned when they are not negative.
    if (type == Json::value_t::number_integer && found->is_number_integer()) return &*found;
    return found->type() == type ? &*found : nullptr;
}

} // namespace

QByteArray recovery_copy_bytes(const RecoveryCopy& copy) {
    const QByteArray text = copy.text.toUtf8();
    const Json header = {
        {"format", format_name},
        {"version", RECOVERY_COPY_VERSION},
        {"project", utf8(copy.project)},
        {"copied_at", utf8(copy.copied_at.toString(copied_at_form))},
        {"disk_sha256", utf8(copy.disk_sha256)},
        {"text_bytes", text.size()},
        {"text_sha256", utf8(sha256_hex(text))},
    };
    // Compact output with all non-ASCII escaped. Line breaks inside strings are escaped too, so
    // the newline added next is the first one in the bytes, which is where the parser ends the
    // header.
    QByteArray bytes = QByteArray::fromStdString(header.dump(-1, ' ', true));
    bytes.append('\n');
    bytes.append(text);
    return bytes;
}

std::optional<RecoveryCopy> parse_recovery_copy(const QByteArray& bytes, QString* problem) {
    const qsizetype line_end = bytes.indexOf('\n');
    if (line_end < 0) return refuse(problem, QStringLiteral("no header line"));
    // With exceptions switched off, broken JSON gives a discarded value, which the is_object()
    // test turns down.
    const Json header = Json::parse(bytes.constData(), bytes.constData() + line_end, nullptr, false);
    if (!header.is_object()) return refuse(problem, QStringLiteral("the header is not a JSON object"));
    const Json* format = member(header, "format", Json::value_t::string);
    if (!format || format->get<std::string>() != format_name)
        return refuse(problem, QStringLiteral("not a recovery copy of this program"));
    const Json* version = member(header, "version", Json::value_t::number_integer);
    if (!version || version->get<long long>() != RECOVERY_COPY_VERSION)
        return refuse(problem, QStringLiteral("a version this program does not know"));
    const Json* project = member(header, "project", Json::value_t::string);
    const Json* copied_at = member(header, "copied_at", Json::value_t::string);
    const Json* disk = member(header, "disk_sha256", Json::value_t::string);
    const Json* size = member(header, "text_bytes", Json::value_t::number_integer);
    const Json* digest = member(header, "text_sha256", Json::value_t::string);
    if (!project || !copied_at || !disk || !size || !digest)
        return refuse(problem, QStringLiteral("the header lacks a member"));

    // Everything after the first newline is text, further newlines included. Length and digest are
    // checked on the raw bytes, before decoding; an empty text passes with a length of 0.
    const QByteArray text = bytes.mid(line_end + 1);
    if (size->get<long long>() != text.size() ||
        sha256_hex(text) != QString::fromStdString(digest->get<std::string>()))
        return refuse(problem, QStringLiteral("the text is truncated or damaged"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    RecoveryCopy copy;
    // The decoding happens in this assignment, so hasError() means something only after it.
    copy.text = decoder(text);
    if (decoder.hasError()) return refuse(problem, QStringLiteral("the text is not UTF-8"));
    copy.project = QString::fromStdString(project->get<std::string>());
    copy.copied_at =
        QDateTime::fromString(QString::fromStdString(copied_at->get<std::string>()), copied_at_form);
    if (!copy.copied_at.isValid())
        return refuse(problem, QStringLiteral("the time of the copy is unreadable"));
    copy.disk_sha256 = QString::fromStdString(disk->get<std::string>());
    return copy;
}

// Gives the same lower-case hex form as sha256_hex, so the two can be compared. An empty result
// means the file could not be read; an empty file still has a digest.
QString file_sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString recovery_folder(const QString& app_data_dir) {
    return QDir(app_data_dir).filePath(QStringLiteral("Recovery"));
}

QString recovery_copy_path(const QString& folder, const QString& stem) {
    return QDir(folder).filePath(copy_prefix + stem + copy_suffix);
}

QString recovery_lock_path(const QString& folder, const QString& stem) {
    return QDir(folder).filePath(copy_prefix + stem + lock_suffix);
}

QString recovery_stem_of(const QString& file_name) {
    // "recovery-ab12.lock" gives "ab12". A name with another prefix or suffix gives an empty stem,
    // and so does "recovery-.copy", with nothing in between.
    for (const QString& suffix : {copy_suffix, lock_suffix})
        if (file_name.startsWith(copy_prefix) && file_name.endsWith(suffix))
            return file_name.mid(copy_prefix.size(), file_name.size() - copy_prefix.size() - suffix.size());
    return {};
}
