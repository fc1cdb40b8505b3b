#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

// libdeflate level 5: on program files (binaries, libraries, Python modules) it comes out slightly smaller
// than zlib's level 9, at about a tenth of the time; level 4 is 2 % larger.
inline constexpr int ZIP_DEFLATE_LEVEL = 5;

// One run of a file's bytes as raw Deflate. Pieces of one file are compressed apart, each on any core,
// and joined by writing them one after the other: every piece but the last ends at a byte boundary
// without the final-block mark.
struct DeflatedPiece {
    std::vector<unsigned char> bytes;
    quint32 crc = 0; // of the uncompressed bytes
    size_t size = 0; // uncompressed
};

// The CRC and sizes of a file that was written as consecutive pieces.
struct DeflatedTotals {
    quint32 crc = 0;
    quint64 compressed_size = 0;
    quint64 size = 0;

    void add(const DeflatedPiece& piece);
};

// Owns the compressor and the inflate state that finds where to unmark the final block; one per thread.
class PieceDeflater {
  public:
    PieceDeflater();
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    DeflatedPiece deflate(const unsigned char* data, size_t size, bool last);

  private:
    void make_continuable(std::vector<unsigned char>& stream);

    libdeflate_compressor* m_compressor = nullptr;
    z_stream_s* m_inflate = nullptr;
    std::vector<unsigned char> m_scratch;
};
