#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <vector>

// What a ZIP entry records besides its data.
struct ZipEntryInfo {
    QByteArray name; // UTF-8, '/' between folders
    std::time_t mtime = 0;
    quint32 unix_mode = 0100666;
    qint64 expected_size = 0; // decides whether the local header needs room for 64-bit sizes
};

// Writes a ZIP file of Deflate entries front to back: each local header, the entry's data as it comes,
// the header's CRC and sizes filled in afterwards, then the central directory; ZIP64 records only where
// sizes, offsets or the entry count need them. Every entry is marked as made on Unix with its mode, as
// Deflate at the maximum level, and as UTF-8 named when its name is not plain ASCII.
class ZipFormatWriter {
  public:
    // Creates or truncates the file. Throws OperationFailure.
    explicit ZipFormatWriter(const QString& path);
    // An archive never finished is closed as it is; the caller removes it.
    ~ZipFormatWriter();
    ZipFormatWriter(const ZipFormatWriter&) = delete;
    ZipFormatWriter& operator=(const ZipFormatWriter&) = delete;

    void begin_entry(const ZipEntryInfo& info);
    void write_data(const unsigned char* data, size_t size);
    void end_entry(quint32 crc, quint64 compressed_size, quint64 size);
    // Writes the central directory and closes the file; returns the archive's size.
    qint64 finish();

  private:
    struct Entry {
        QByteArray name;
        quint16 dos_time = 0;
        quint16 dos_date = 0;
        quint32 unix_mode = 0;
        bool zip64_local = false;
        quint64 offset = 0;
        quint32 crc = 0;
        quint64 compressed_size = 0;
        quint64 size = 0;
    };

    void write(const QByteArray& bytes);
    void seek(quint64 offset);
    [[noreturn]] void fail(const char* what) const;

    QString m_path;
    std::FILE* m_file = nullptr;
    quint64 m_position = 0;
    std::vector<Entry> m_entries;
};
