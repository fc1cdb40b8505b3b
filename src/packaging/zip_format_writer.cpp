/*
 * Writes a ZIP archive through one buffered file, keeping in memory what the central directory
 * must repeat about each entry. For each entry the calls run begin_entry, write_data as often as
 * needed, then end_entry, which goes back to fill in the header; finish comes once, after the last
 * entry. The tracked position supplies the offsets, so bytes must go through write_data and moves
 * through seek. Failures of the file calls are thrown with the system's error code.
 */
#include "packaging/zip_format_writer.h"

#include "platform/failure.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

namespace {

constexpr quint32 max32 = 0xFFFFFFFFu;
// The high byte 3 names Unix as the host system, which tells readers to look for a Unix mode in
// the upper half of the external attributes.
constexpr quint16 made_by_unix = (3 << 8) | 63;
constexpr quint16 needs_deflate = 20;
constexpr quint16 needs_zip64 = 45;
constexpr quint16 deflate_method = 8;
// A hint only, which readers ignore; kept as zlib's level 9 set it, the output being no larger.
constexpr quint16 flag_maximum_level = 0x0002;
constexpr quint16 flag_utf8_name = 0x0800;
// Sizes up to this are sure to fit 32 bits once compressed: Deflate adds at most a few bytes per 64 KiB.
constexpr qint64 largest_32_bit_entry = 0xFF000000;

// ZIP numbers are stored low byte first, and the wider helpers build on this one: 0x04034b50 is
// written as 50 4B 03 04, the familiar "PK" signature.
void put16(QByteArray& out, quint16 value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, static_cast<quint16>(value & 0xFFFF));
    put16(out, static_cast<quint16>(value >> 16));
}

void put64(QByteArray& out, quint64 value) {
    put32(out, static_cast<quint32>(value & max32));
    put32(out, static_cast<quint32>(value >> 32));
}

// A field holding all ones tells the reader to take the real value from the ZIP64 data.
quint32 clamp32(quint64 value) {
    return static_cast<quint32>(std::min<quint64>(value, max32));
}

// Local time in the MS-DOS format, which runs from 1980 to 2107 in steps of two seconds.
void dos_time_of(std::time_t mtime, quint16& dos_time, quint16& dos_date) {
    std::tm local{};
#if defined(Q_OS_WIN)
    localtime_s(&local, &mtime);
#else
    localtime_r(&mtime, &local);
#endif
    // tm_year counts from 1900, so 80 is 1980. Earlier times become midnight on 1 January 1980,
    // the first date the format can hold.
    if (local.tm_year < 80) {
        dos_time = 0;
        dos_date = (1 << 5) | 1;
        return;
    }
    // Later times become 31 December 2107, 23:59:58; the seconds field holds 29 pairs.
    if (local.tm_year > 207) {
        dos_time = (23 << 11) | (59 << 5) | 29;
        dos_date = (127 << 9) | (12 << 5) | 31;
        return;
    }
    // Example: 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079. An odd second is rounded down.
    dos_time = static_cast<quint16>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dos_date = static_cast<quint16>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// Used for both the local header and the central directory, so the two copies of the flags agree.
quint16 flags_for(const QByteArray& name) {
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return flag_maximum_level | (ascii ? 0 : flag_utf8_name);
}

std::FILE* open_for_writing(const QString& path) {
#if defined(Q_OS_WIN)
    return _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"wb");
#else
    return std::fopen(QFile::encodeName(path).constData(), "wb");
#endif
}

} // namespace

ZipFormatWriter::ZipFormatWriter(const QString& path) : m_path(path) {
    m_file = open_for_writing(path);
    if (!m_file) fail("create the archive");
    // The buffer must be set before the first write to the stream; one MiB keeps small header
    // fields from each reaching the system.
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
}

ZipFormatWriter::~ZipFormatWriter() {
    if (m_file) std::fclose(m_file);
}

void ZipFormatWriter::begin_entry(const ZipEntryInfo& info) {
    Entry entry;
    entry.name = info.name;
    dos_time_of(info.mtime, entry.dos_time, entry.dos_date);
    entry.unix_mode = info.unix_mode;
    // Decided from the expected size because the header's length is fixed once data follows it;
    // room for 64-bit sizes cannot be added later.
    entry.zip64_local = info.expected_size > largest_32_bit_entry;
    entry.offset = m_position;
    // A far offset alone also raises the needed version, as the central directory will need a
    // ZIP64 field for it.
    const bool zip64 = entry.zip64_local || entry.offset >= max32;

    QByteArray header;
    put32(header, 0x04034b50);
    put16(header, zip64 ? needs_zip64 : needs_deflate);
    put16(header, flags_for(entry.name));
    put16(header, deflate_method);
    put16(header, entry.dos_time);
    put16(header, entry.dos_date);
    put32(header, 0); // CRC and sizes: filled in by end_entry
    put32(header, entry.zip64_local ? max32 : 0);
    put32(header, entry.zip64_local ? max32 : 0);
    put16(header, static_cast<quint16>(entry.name.size()));
    // Two bytes of tag, two of length, then two 64-bit sizes: 20 in all.
    put16(header, entry.zip64_local ? 20 : 0);
    header.append(entry.name);
    if (entry.zip64_local) {
        put16(header, 0x0001);
        put16(header, 16);
        put64(header, 0);
        put64(header, 0);
    }
    write(header);
    m_entries.push_back(entry);
}

// Headers pass through here too. The position advances only after a complete write, and an empty
// block touches nothing.
void ZipFormatWriter::write_data(const unsigned char* data, size_t size) {
    if (size && std::fwrite(data, 1, size, m_file) != size) fail("write the archive");
    m_position += size;
}

void ZipFormatWriter::end_entry(quint32 crc, quint64 compressed_size, quint64 size) {
    // Works on the entry begun last, so begin_entry must have come before.
    Entry& entry = m_entries.back();
    // Exactly 0xFFFFFFFF is refused as well, since that value is the ZIP64 marker and cannot stand
    // for a real size.
    if (!entry.zip64_local && (compressed_size >= max32 || size >= max32)) {
        errno = EFBIG; // expected_size was far too small
        fail("write the archive");
    }
    entry.crc = crc;
    entry.compressed_size = compressed_size;
    entry.size = size;
    const quint64 end = m_position;
    QByteArray fields;
    put32(fields, crc);
    if (!entry.zip64_local) {
        put32(fields, static_cast<quint32>(compressed_size));
        put32(fields, static_cast<quint32>(size));
    }
    // The CRC sits 14 bytes into the header, after the signature and five 16-bit fields; the two
    // 32-bit sizes follow it directly.
    seek(entry.offset + 14);
    write(fields);
    if (entry.zip64_local) {
        QByteArray sizes;
        put64(sizes, size);
        put64(sizes, compressed_size);
        // Skips the 30 fixed bytes, the name, and the extra field's tag and length. For a 10-byte
        // name in an entry at offset 0 that is byte 44. The uncompressed size comes first here,
        // the reverse of the 32-bit fields.
        seek(entry.offset + 30 + static_cast<quint64>(entry.name.size()) + 4);
        write(sizes);
    }
    // Filling in the header moved the position, so return to the end of the data, where the next
    // header or the directory belongs.
    seek(end);
}

qint64 ZipFormatWriter::finish() {
    const quint64 directory_offset = m_position;
    QByteArray directory;
    for (const Entry& entry : m_entries) {
        QByteArray extra;
        // Only values whose 32-bit field is saturated appear, in this fixed order. An entry that
        // merely starts beyond 4 GiB gets 8 bytes of data, 12 with tag and length.
        if (entry.size >= max32) put64(extra, entry.size);
        if (entry.compressed_size >= max32) put64(extra, entry.compressed_size);
        if (entry.offset >= max32) put64(extra, entry.offset);
        if (!extra.isEmpty()) {
            QByteArray field;
            put16(field, 0x0001);
            put16(field, static_cast<quint16>(extra.size()));
            extra.prepend(field);
        }
        const bool zip64 = entry.zip64_local || !extra.isEmpty();
        put32(directory, 0x02014b50);
        put16(directory, made_by_unix);
        put16(directory, zip64 ? needs_zip64 : needs_deflate);
        put16(directory, flags_for(entry.name));
        put16(directory, deflate_method);
        put16(directory, entry.dos_time);
        put16(directory, entry.dos_date);
        put32(directory, entry.crc);
        put32(directory, clamp32(entry.compressed_size));
        put32(directory, clamp32(entry.size));
        put16(directory, static_cast<quint16>(entry.name.size()));
        put16(directory, static_cast<quint16>(extra.size()));
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        // The mode goes into the upper 16 bits: 0100666 (0x81B6) becomes 0x81B60000.
        put32(directory, entry.unix_mode << 16);
        put32(directory, clamp32(entry.offset));
        directory.append(entry.name);
        directory.append(extra);
    }
    write(directory);

    const quint64 count = m_entries.size();
    const quint64 directory_size = static_cast<quint64>(directory.size());
    QByteArray end;
    // The limits themselves count as too large, being the markers: 65535 entries already need the
    // ZIP64 records.
    if (count >= 0xFFFF || directory_offset >= max32 || directory_size >= max32) {
        const quint64 record_offset = m_position;
        put32(end, 0x06064b50);
        // The record's length without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        put64(end, 44);
        put16(end, made_by_unix);
        put16(end, needs_zip64);
        put32(end, 0);
        put32(end, 0);
        put64(end, count);
        put64(end, count);
        put64(end, directory_size);
        put64(end, directory_offset);
        // The locator lets a reader, who starts at the end of the file, find the ZIP64 record by
        // its offset.
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(end, record_offset);
        put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<quint16>(std::min<quint64>(count, 0xFFFF)));
    put16(end, static_cast<quint16>(std::min<quint64>(count, 0xFFFF)));
    put32(end, clamp32(directory_size));
    put32(end, clamp32(directory_offset));
    put16(end, 0); // comment
    write(end);

    std::FILE* file = m_file;
    // Cleared first, so that the destructor does not close the file a second time when the line
    // below throws. Closing flushes the buffer, so a full disk may show only here.
    m_file = nullptr;
    if (std::fclose(file) != 0) fail("write the archive");
    return static_cast<qint64>(m_position);
}

void ZipFormatWriter::write(const QByteArray& bytes) {
    write_data(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

void ZipFormatWriter::seek(quint64 offset) {
#if defined(Q_OS_WIN)
    // The 64-bit variants are needed because plain fseek takes a long, which has 32 bits on
    // Windows.
    const int result = _fseeki64(m_file, static_cast<__int64>(offset), SEEK_SET);
#else
    const int result = fseeko(m_file, static_cast<off_t>(offset), SEEK_SET);
#endif
    if (result != 0) fail("write the archive");
    m_position = offset;
}

// Reads errno, so it has to be called right after the failed call, before anything else can change
// it.
void ZipFormatWriter::fail(const char* what) const {
    throw os_failure(QString::fromLatin1(what), m_path, errno);
}
