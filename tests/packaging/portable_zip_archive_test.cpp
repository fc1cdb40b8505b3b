// Zip It Up!'s archives as independent readers see them: Python's zipfile in a child process for the
// entries, their order, times, modes and content, and `unzip -t` for the whole file.
#include "packaging/parallel_deflate.h"
#include "packaging/portable_zip.h"
#include "packaging/zip_format_writer.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

const QString archive_project_name = QStringLiteral("Sales Report");

struct Member {
    QString name;
    QString date_time; // "Y-M-D h:m:s" as stored
    int mode = 0;
    int made_on = 0; // 3: Unix
    qint64 size = 0;
    QString sha256;
};

struct Listing {
    QString bad_member; // empty when every CRC matched
    QList<Member> members;
    QStringList walk; // the source folder's files in walk order, named as in the archive
};

// Reads the archive and, given a folder, walks it the way Zip It Up! does: a folder's files in the
// order the file system lists them, then its subfolders, linked folders left out.
std::optional<Listing> read_archive_with_python(const QString& archive, const QString& folder = {}) {
    static const QString script = QStringLiteral(
        "import hashlib, json, os, sys, zipfile\n"
        "def walk(folder, prefix):\n"
        "    names, subfolders = [], []\n"
        "    for name in os.listdir(folder):\n"
        "        path = os.path.join(folder, name)\n"
        "        if not os.path.isdir(path): names.append(prefix + name)\n"
        "        elif not os.path.islink(path): subfolders.append(name)\n"
        "    for name in subfolders:\n"
        "        names += walk(os.path.join(folder, name), prefix + name + '/')\n"
        "    return names\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    print(json.dumps({'bad': z.testzip(),\n"
        "        'members': [[i.filename, '%d-%d-%d %d:%d:%d' % i.date_time, i.external_attr >> 16,\n"
        "                     i.create_system, i.file_size, hashlib.sha256(z.read(i)).hexdigest()]\n"
        "                    for i in z.infolist()],\n"
        "        'walk': walk(sys.argv[2], os.path.basename(sys.argv[2]) + '/') if len(sys.argv) > 2 else "
        "[]}))\n");
    QStringList arguments = {QStringLiteral("-c"), script, archive};
    if (!folder.isEmpty()) arguments.append(folder);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    Listing listing;
    listing.bad_member = root.value(QStringLiteral("bad")).toString();
    for (const QJsonValue& value : root.value(QStringLiteral("members")).toArray()) {
        const QJsonArray m = value.toArray();
        listing.members.append({m.at(0).toString(), m.at(1).toString(), m.at(2).toInt(), m.at(3).toInt(),
                                m.at(4).toInteger(), m.at(5).toString()});
    }
    for (const QJsonValue& value : root.value(QStringLiteral("walk")).toArray())
        listing.walk.append(value.toString());
    return listing;
}

void expect_unzip_accepts_archive(const QString& archive) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    ASSERT_FALSE(unzip.isEmpty()) << "unzip is not installed";
    QProcess process;
    process.start(unzip, {QStringLiteral("-t"), archive});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Program-like bytes: 64 KiB runs of text that compresses well between runs of noise that does not, so
// that pieces hold both kinds of Deflate block.
QByteArray program_bytes(qint64 size, quint32 seed) {
    QByteArray bytes;
    bytes.reserve(size);
    quint32 state = seed | 1;
    for (qint64 run = 0; bytes.size() < size; ++run) {
        const qint64 end = std::min<qint64>(size, bytes.size() + 65536);
        if (run % 2) {
            while (bytes.size() < end) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                bytes.append(static_cast<char>(state & 0xFF));
            }
        } else {
            for (int line = 0; bytes.size() < end; ++line)
                bytes.append(QStringLiteral("def handler_%1(event): return event.get('%2')\n")
                                 .arg(line)
                                 .arg(line * 7 % 1000)
                                 .toLatin1()
                                 .left(end - bytes.size()));
        }
    }
    return bytes;
}

struct ProgramFile {
    QString name; // in the archive: the folder's name, then the path inside it
    qint64 size;
    int mode;
};

class PortableZipArchiveTest : public ::testing::Test {
  protected:
    QString dist() const { return m_home.path() + QStringLiteral("/dist"); }
    QString archive() const { return m_home.path() + QStringLiteral("/packages/Sales Report_Portable.zip"); }

    // Writes each file with its content, mode and a time of its own, all in the past and on even seconds.
    void write_program(const QList<ProgramFile>& files) {
        for (int i = 0; i < files.size(); ++i) {
            const ProgramFile& file = files[i];
            const QString path = dist() + QLatin1Char('/') + file.name;
            const QByteArray bytes = program_bytes(file.size, static_cast<quint32>(i + 1));
            TestHome::write_at(path, bytes);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(file.mode)), 0);
            const QDateTime when(QDate(2020, 1 + i % 12, 1 + i), QTime(i % 24, 2 * i % 60, 2 * i % 60));
            QFile opened(path);
            ASSERT_TRUE(opened.open(QIODevice::ReadWrite | QIODevice::Append));
            ASSERT_TRUE(opened.setFileTime(when, QFileDevice::FileModificationTime));
            m_expected[file.name] = {file.name,           when.toString(QStringLiteral("yyyy-M-d h:m:s")),
                                     0100000 | file.mode, 3,
                                     file.size,           sha256(bytes)};
        }
    }

    // Zips the source and checks, in order, every program file as Python reads it, then the read-me. The
    // order is the source folder's walk, or the lone executable's entry.
    void expect_archive_of(const QString& source, const QString& executable_entry = {}) {
        const PortableZipResult result =
            create_portable_zip(source, archive(), archive_project_name, OsFamily::linux_other);
        EXPECT_EQ(result.entry_count, m_expected.size() + 1);
        expect_unzip_accepts_archive(archive());
        const std::optional<Listing> listing =
            read_archive_with_python(archive(), executable_entry.isEmpty() ? source : QString());
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->bad_member, QString());
        const QStringList order = executable_entry.isEmpty() ? listing->walk : QStringList{executable_entry};
        ASSERT_EQ(order.size(), m_expected.size());
        ASSERT_EQ(listing->members.size(), order.size() + 1);
        for (int i = 0; i < order.size(); ++i) {
            const Member& got = listing->members[i];
            const Member expected = m_expected.value(order[i]);
            EXPECT_EQ(got.name, expected.name);
            EXPECT_EQ(got.date_time, expected.date_time) << got.name.toStdString();
            EXPECT_EQ(got.mode, expected.mode) << got.name.toStdString();
            EXPECT_EQ(got.made_on, expected.made_on) << got.name.toStdString();
            EXPECT_EQ(got.size, expected.size) << got.name.toStdString();
            EXPECT_EQ(got.sha256, expected.sha256) << got.name.toStdString();
        }
        const Member& readme = listing->members.back();
        EXPECT_EQ(readme.name, QStringLiteral("README_FIRST.txt"));
        EXPECT_EQ(readme.sha256, sha256(portable_readme_text(archive_project_name, OsFamily::linux_other)));
    }

    TestHome m_home;
    QHash<QString, Member> m_expected;
};

TEST_F(PortableZipArchiveTest, OneFolderBuildKeepsOrderTimesModesAndContentAcrossPieceSizes) {
    const QList<ProgramFile> files = {
        {"Sales Report/Sales Report", DEFLATE_PIECE_BYTES + 1, 0755},
        {"Sales Report/_internal/empty.dat", 0, 0644},
        {"Sales Report/_internal/one.byte", 1, 0600},
        {"Sales Report/_internal/one piece.so", DEFLATE_PIECE_BYTES, 0755},
        {"Sales Report/_internal/three and a bit.so", 3 * DEFLATE_PIECE_BYTES + 12345, 0644},
        {"Sales Report/_internal/lib/donn\u00e9es.py", 70000, 0444},
        {"Sales Report/_internal/lib/deep/base_library.zip", 2 * DEFLATE_PIECE_BYTES, 0640},
    };
    write_program(files);
    // Empty folders are not stored.
    QDir().mkpath(dist() + QStringLiteral("/Sales Report/_internal/empty folder"));
    expect_archive_of(dist() + QStringLiteral("/Sales Report"));
}

// A one-file build is one large executable: more than the workers may hold ahead of the writer.
TEST_F(PortableZipArchiveTest, OneFileBuildLargerThanTheWorkersMayHoldAheadIsWhole) {
    write_program({{"Sales Report", DEFLATE_AHEAD_BYTES + DEFLATE_PIECE_BYTES / 2 + 7, 0755}});
    expect_archive_of(dist() + QStringLiteral("/Sales Report"), QStringLiteral("Sales Report"));
}

// Cases too large to make from real files: the writer fed directly, with ZIP64 records where the
// 16- and 32-bit fields run out.
TEST(ZipFormatWriterTest, WritesZip64RecordsThatReadersAccept) {
    const struct {
        const char* label;
        int entries;
        qint64 announced_size; // 0: the real one
    } cases[] = {
        {"more entries than the end record can count", 0x10000 + 2, 0},
        {"sizes announced past what 32 bits surely hold", 3, 0xFF000001},
    };
    const QTemporaryDir folder;
    for (const auto& c : cases) {
        const QString archive = folder.filePath(QStringLiteral("zip64.zip"));
        QStringList names;
        {
            ZipFormatWriter writer(archive);
            PieceDeflater deflater;
            for (int i = 0; i < c.entries; ++i) {
                const QByteArray name = QByteArray("entry ") + QByteArray::number(i);
                const DeflatedPiece piece = deflater.deflate(
                    reinterpret_cast<const unsigned char*>(name.constData()), name.size(), true);
                writer.begin_entry(
                    {name, 1600000000, 0100644, c.announced_size ? c.announced_size : name.size()});
                writer.write_data(piece.bytes.data(), piece.bytes.size());
                writer.end_entry(piece.crc, piece.bytes.size(), piece.size);
                names.append(QString::fromLatin1(name));
            }
            writer.finish();
        }
        expect_unzip_accepts_archive(archive);
        const std::optional<Listing> listing = read_archive_with_python(archive);
        ASSERT_TRUE(listing) << c.label;
        EXPECT_EQ(listing->bad_member, QString()) << c.label;
        ASSERT_EQ(listing->members.size(), names.size()) << c.label;
        for (int i = 0; i < names.size(); ++i) {
            ASSERT_EQ(listing->members[i].name, names[i]) << c.label;
            ASSERT_EQ(listing->members[i].sha256, sha256(names[i].toLatin1())) << c.label;
        }
    }
}

// Pieces of many small sizes end on every bit of their last byte, so every way of joining them is used.
TEST(ZipFormatWriterTest, ManySmallPiecesJoinIntoOneEntry) {
    const QByteArray bytes = program_bytes(200000, 7);
    const QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("pieces.zip"));
    {
        ZipFormatWriter writer(archive);
        PieceDeflater deflater;
        writer.begin_entry({"pieces.bin", 1600000000, 0100644, bytes.size()});
        DeflatedTotals totals;
        for (qint64 offset = 0, size = 1; offset < bytes.size(); offset += size, size = size % 997 + 1) {
            size = std::min(size, bytes.size() - offset);
            const DeflatedPiece piece =
                deflater.deflate(reinterpret_cast<const unsigned char*>(bytes.constData()) + offset,
                                 static_cast<size_t>(size), offset + size == bytes.size());
            writer.write_data(piece.bytes.data(), piece.bytes.size());
            totals.add(piece);
        }
        writer.end_entry(totals.crc, totals.compressed_size, totals.size);
        writer.finish();
    }
    expect_unzip_accepts_archive(archive);
    const std::optional<Listing> listing = read_archive_with_python(archive);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->bad_member, QString());
    ASSERT_EQ(listing->members.size(), 1);
    EXPECT_EQ(listing->members[0].sha256, sha256(bytes));
}

} // namespace
