#include "operations/created_files.h"

#include "operations/python_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Tool and build folders: big, and never where a script's own output belongs.
bool is_skipped_folder(const QString& name) {
    static const QSet<QString> names = {QStringLiteral("dist"),  QStringLiteral("venv"),
                                        QStringLiteral("build"), QStringLiteral("__pycache__"),
                                        QStringLiteral(".git"),  QStringLiteral(".venv")};
    return names.contains(name);
}

// Sub-folders are entered only from folders at most this deep, which keeps the walk cheap in large trees.
constexpr int deepest_entered_depth = 3;
// File systems round times; smaller steps are not a real change.
constexpr double changed_time_margin = 0.01;
// A file stamped shortly before the run started was most likely written by it.
constexpr double started_at_margin = 1.0;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity path_case = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity path_case = Qt::CaseSensitive;
#endif

QString clean_absolute(const QString& path) {
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

QString strip_if(const QString& text, bool (*strip)(char16_t)) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && strip(text[begin].unicode()))
        ++begin;
    while (end > begin && strip(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

QString strip_quotes(const QString& text) {
    return strip_if(text, [](char16_t c) { return c == u'"' || c == u'\''; });
}

// The longest run of whole leading components all paths share, as Python's os.path.commonpath; empty
// when there is none to give (no paths, absolute mixed with relative, different drives).
QString common_path(const QStringList& paths) {
    const auto root_of = [](const QString& path) {
        if (path.startsWith(QLatin1String("//"))) return QStringLiteral("//");
        return path.startsWith(u'/') ? QStringLiteral("/") : QString();
    };
    if (paths.isEmpty()) return {};
    const QString root = root_of(paths.first());
    QStringList common;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (root_of(paths[i]) != root) return {};
        QStringList parts = paths[i].split(u'/', Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        if (i == 0) {
            common = parts;
            continue;
        }
        qsizetype shared = 0;
        while (shared < common.size() && shared < parts.size() &&
               QString::compare(common[shared], parts[shared], path_case) == 0)
            ++shared;
        common.resize(shared);
    }
    QString result = root + common.join(u'/');
    // "C:" alone would name the drive's current folder, not its root.
    static const QRegularExpression bare_drive(QStringLiteral(R"(^[A-Za-z]:$)"));
    if (bare_drive.match(result).hasMatch()) result += u'/';
    return result;
}

} // namespace

FolderSnapshot snapshot_recent_files(const QString& folder) {
    FolderSnapshot snapshot;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return snapshot;

    // level counts folders below the top one; the depth of a folder is its relative path's separator
    // count, so the top folder and its direct sub-folders are both depth 0.
    struct Pending {
        QString path;
        int level;
    };
    std::vector<Pending> pending{{clean_absolute(folder), 0}};
    const auto filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    while (!pending.empty()) {
        const Pending current = std::move(pending.back());
        pending.pop_back();
        const bool enter_sub_folders = std::max(current.level - 1, 0) <= deepest_entered_depth;
        for (const QFileInfo& entry : QDir(current.path).entryInfoList(filters, QDir::Unsorted)) {
            // A Windows shortcut is a file, even when it points at a folder.
            if (entry.isDir() && !entry.isShortcut()) {
                // Links to folders are never entered, so a link loop cannot trap the walk.
                if (enter_sub_folders && !entry.isSymbolicLink() && !entry.isJunction() &&
                    !is_skipped_folder(entry.fileName()))
                    pending.push_back({entry.absoluteFilePath(), current.level + 1});
                continue;
            }
            // A dangling link has no time of its own to compare.
            const QDateTime modified = entry.lastModified();
            if (!entry.exists() || !modified.isValid()) continue;
            snapshot.insert(entry.absoluteFilePath(), modified.toMSecsSinceEpoch() / 1000.0);
        }
    }
    return snapshot;
}

QString detect_created_files_folder(const QString& folder, const FolderSnapshot& before_snapshot,
                                    double started_at) {
    const QString root = clean_absolute(folder);
    const FolderSnapshot after = snapshot_recent_files(folder);
    QSet<QString> parents;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto before = before_snapshot.constFind(it.key());
        if (before == before_snapshot.cend() || it.value() > *before + changed_time_margin ||
            it.value() >= started_at - started_at_margin)
            parents.insert(QFileInfo(it.key()).path());
    }
    if (parents.isEmpty()) return root;
    if (parents.size() == 1) return *parents.cbegin();
    const QString common = common_path(parents.values());
    if (!common.isEmpty() && QFileInfo(common).isDir() && clean_absolute(common).startsWith(root))
        return clean_absolute(common);
    return root;
}

bool files_changed_since(const QString& folder, const FolderSnapshot& before_snapshot, double started_at) {
    const FolderSnapshot after = snapshot_recent_files(folder);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto before = before_snapshot.constFind(it.key());
        if (before == before_snapshot.cend() || it.value() > *before + changed_time_margin ||
            it.value() >= started_at - started_at_margin)
            return true;
    }
    return false;
}

QStringList printed_path_candidates(const QString& output_text) {
    static const QRegularExpression drive_path(QStringLiteral(R"([A-Za-z]:\\[^\r\n]+)"));
    static const QRegularExpression drive_start(QStringLiteral(R"(^[A-Za-z]:\\)"));
    // The line breaks Python's str.splitlines() knows.
    static const QRegularExpression line_break(
        QStringLiteral(R"(\r\n|[\n\r\x0b\x0c\x1c\x1d\x1e\x{85}\x{2028}\x{2029}])"));

    QStringList found;
    for (QRegularExpressionMatchIterator it = drive_path.globalMatch(output_text); it.hasNext();)
        found << it.next().captured();
    for (const QString& line : output_text.split(line_break)) {
        const QString stripped = python_strip(line);
        if (stripped.startsWith(u'/')) found << stripped;
    }

    QStringList candidates;
    for (const QString& text : found) {
        QString candidate = strip_quotes(python_strip(text));
        // A label such as "/log: /out/a.txt" ends at ": "; a drive path's own colon starts no label.
        const qsizetype label_end = candidate.indexOf(QLatin1String(": "));
        if (label_end >= 0 && !drive_start.match(candidate).hasMatch())
            candidate = python_strip(candidate.mid(label_end + 2));
        candidates << candidate;
    }
    return candidates;
}

QString detect_created_files_from_output(const QString& output_text) {
    if (output_text.isEmpty()) return {};
    QStringList folders;
    for (const QString& candidate : printed_path_candidates(output_text)) {
        if (candidate.isEmpty()) continue;
        const QFileInfo info(candidate);
        const QString path = QDir::cleanPath(QDir::fromNativeSeparators(candidate));
        if (info.isFile())
            folders << QFileInfo(path).path();
        else if (info.isDir())
            folders << path;
    }
    if (folders.isEmpty()) return {};
    const QString common = common_path(folders);
    if (!common.isEmpty() && QFileInfo(common).isDir()) return clean_absolute(common);
    return clean_absolute(folders.first());
}
