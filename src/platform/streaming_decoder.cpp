/*
 * Turns the bytes of one stream into text with LF line ends, carrying unfinished characters and a
 * trailing CR over to the next call.
 */
#include "platform/streaming_decoder.h"

QString StreamingDecoder::decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    QString text = m_decoder.decode(bytes);
    // "a\r" already gave "a\n", so the LF that opens a following "\nb" is dropped.
    if (m_after_cr && text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
    m_after_cr = text.endsWith(QLatin1Char('\r'));
    if (!text.contains(QLatin1Char('\r'))) return text; // the usual case, found in one quick pass
    // Pairs go first; otherwise CR LF would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
