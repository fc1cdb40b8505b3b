#include "packaging/deflate_piece.h"

#include <libdeflate.h>
#include <zlib.h>

#include <new>
#include <stdexcept>

void DeflatedTotals::add(const DeflatedPiece& piece) {
    crc = static_cast<quint32>(crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.size)));
    compressed_size += piece.bytes.size();
    size += piece.size;
}

PieceDeflater::PieceDeflater() : m_scratch(64 * 1024) {
    m_compressor = libdeflate_alloc_compressor(ZIP_DEFLATE_LEVEL);
    m_inflate = new z_stream{};
    if (!m_compressor || inflateInit2(m_inflate, -MAX_WBITS) != Z_OK) {
        libdeflate_free_compressor(m_compressor);
        delete m_inflate;
        throw std::bad_alloc();
    }
}

PieceDeflater::~PieceDeflater() {
    libdeflate_free_compressor(m_compressor);
    inflateEnd(m_inflate);
    delete m_inflate;
}

DeflatedPiece PieceDeflater::deflate(const unsigned char* data, size_t size, bool last) {
    DeflatedPiece piece;
    piece.size = size;
    piece.crc = libdeflate_crc32(0, data, size);
    piece.bytes.resize(libdeflate_deflate_compress_bound(m_compressor, size));
    piece.bytes.resize(
        libdeflate_deflate_compress(m_compressor, data, size, piece.bytes.data(), piece.bytes.size()));
    if (piece.bytes.empty()) throw std::runtime_error("libdeflate produced no output");
    if (!last) make_continuable(piece.bytes);
    return piece;
}

// libdeflate always marks its last block final. zlib's inflate, asked to stop at block boundaries, tells
// where each block starts and where the last one ends: the mark is cleared, and an empty stored block
// (as a sync flush writes) carries the stream on to a byte boundary, where the next piece begins.
void PieceDeflater::make_continuable(std::vector<unsigned char>& stream) {
    inflateReset(m_inflate);
    m_inflate->next_in = stream.data();
    m_inflate->avail_in = static_cast<uInt>(stream.size());
    size_t block_start = 0; // in bits
    size_t end = 0;
    for (;;) {
        m_inflate->next_out = m_scratch.data();
        m_inflate->avail_out = static_cast<uInt>(m_scratch.size());
        const int result = inflate(m_inflate, Z_BLOCK);
        if (result != Z_OK) throw std::runtime_error("libdeflate's output did not inflate");
        if (!(m_inflate->data_type & 128)) continue;
        const size_t boundary =
            static_cast<size_t>(m_inflate->next_in - stream.data()) * 8 - (m_inflate->data_type & 7);
        if (m_inflate->data_type & 64) { // the final block has just ended
            end = boundary;
            break;
        }
        block_start = boundary;
    }
    if ((end + 7) / 8 != stream.size()) throw std::runtime_error("libdeflate's output has trailing bytes");

    stream[block_start / 8] &= static_cast<unsigned char>(~(1u << (block_start % 8)));
    const size_t spare_bits = stream.size() * 8 - end;
    if (spare_bits) stream.back() &= static_cast<unsigned char>((1u << (8 - spare_bits)) - 1);
    // The stored block's three header bits: in the last byte's spare bits when they fit, else in a new byte.
    if (spare_bits < 3) stream.push_back(0x00);
    for (const unsigned char byte : {0x00, 0x00, 0xFF, 0xFF})
        stream.push_back(byte);
}
