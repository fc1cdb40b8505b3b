#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Decodes one output stream of a child piece by piece as decode_child_output would decode it whole:
// system encoding, CR LF and lone CR turned into LF; a character or a CR LF split between two pieces
// comes out once.
class StreamingDecoder final {
  public:
    QString decode(const QByteArray& bytes);

  private:
    QStringDecoder m_decoder{QStringDecoder::System};
    bool m_after_cr = false;
};
