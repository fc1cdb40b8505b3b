#pragma once

#include "platform/os_family.h"

#include <QString>

// Hands folders, documents and web addresses to the desktop: the shell's open action on Windows,
// "open" on macOS, "xdg-open" elsewhere. Each call returns an empty text on success, else the reason.
class DesktopShell {
  public:
    virtual ~DesktopShell() = default;
    virtual QString open_path(const QString& path) = 0;
    virtual QString open_url(const QString& url) = 0;
};

class SystemDesktopShell final : public DesktopShell {
  public:
    explicit SystemDesktopShell(OsFamily os) : m_os(os) {}
    QString open_path(const QString& path) override;
    QString open_url(const QString& url) override;

  private:
    QString open_with_desktop(const QString& target);
    OsFamily m_os;
};
