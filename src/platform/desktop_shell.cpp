#include "platform/desktop_shell.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>

// shellapi.h uses the types windows.h declares.
#include <shellapi.h>
#endif

QString SystemDesktopShell::open_path(const QString& path) {
    // On Windows a bare name such as "taskschd.msc" is the shell's to find (System32, App Paths).
    const bool shell_finds_it =
        m_os == OsFamily::windows && !path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'));
    if (!shell_finds_it && !QFileInfo::exists(path))
        return QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(path);
    return open_with_desktop(path);
}

QString SystemDesktopShell::open_url(const QString& url) {
    return open_with_desktop(url);
}

QString SystemDesktopShell::open_with_desktop(const QString& target) {
#ifdef Q_OS_WIN
    if (m_os == OsFamily::windows) {
        const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
            nullptr, L"open", reinterpret_cast<LPCWSTR>(target.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
        return result > 32 ? QString() : QStringLiteral("The shell could not open '%1'").arg(target);
    }
#endif
    // Opening a folder goes without the hidden-window options: the opener's window is the point.
    const QString opener = m_os == OsFamily::macos ? QStringLiteral("open") : QStringLiteral("xdg-open");
    if (!QProcess::startDetached(opener, {target}))
        return QStringLiteral("Could not start %1 to open '%2'").arg(opener, target);
    return {};
}
