/*
 * Names the system this was built for and fits line ends to whichever system the caller passes.
 */
#include "platform/os_family.h"

OsFamily host_os_family() {
#if defined(Q_OS_WIN)
    return OsFamily::windows;
#elif defined(Q_OS_MACOS)
    return OsFamily::macos;
#else
    return OsFamily::linux_other;
#endif
}

QString text_line_end(OsFamily os) {
    return os == OsFamily::windows ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString with_platform_line_ends(const QString& text, OsFamily os) {
    if (os != OsFamily::windows) return text;
    QString converted = text;
    // Expects bare LF: "a\r\n" would become "a\r\r\n".
    converted.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return converted;
}
