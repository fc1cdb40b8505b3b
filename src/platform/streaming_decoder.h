#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Decodes one output stream of a child piece by piece as decode_child_output would decode it whole:
// system encoding, CR LF and lone CR turned into LF; a character or a CR LF split between two pieces
// comes out once.
class StreamingDecoder final {
  public:
    QString decode(const QByteArray& bytes);
    // What comes next does not continue what came before.
    void reset() {
        m_decoder.resetState();
        m_after_cr = false;
    }

  private:
    QStringDecoder m_decoder{QStringDecoder::System};
    bool m_after_cr = false;
};

// Past any bytes at `from` that continue a character begun before it (UTF-8), so a cut made there
// splits no character.
inline qsizetype character_start(QByteArrayView bytes, qsizetype from) {
    while (from < bytes.size() && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80)
        ++from;
    return from;
}
