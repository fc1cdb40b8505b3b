#pragma once

#include "platform/os_family.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QTimer;
class QWidget;

// Owns at most one large-build notice over the main window.
class BuildNoticeHost final {
  public:
    // `os` names the program a build makes.
    BuildNoticeHost(QWidget* main_window, OsFamily os);
    ~BuildNoticeHost(); // closes an open notice
    BuildNoticeHost(const BuildNoticeHost&) = delete;
    BuildNoticeHost& operator=(const BuildNoticeHost&) = delete;

    // Opens the notice for kind "build_exe" or another kind (installer); does nothing when seconds < 150.
    // (Whether notices are enabled at all is the caller's check.)
    void show_build_notice(const QString& kind, int seconds, const QString& theme_name);
    void close_build_notice() noexcept; // failures ignored; safe to call when none is open
    QWidget* notice() const;

  private:
    void countdown_step();

    QPointer<QWidget> m_main_window;
    OsFamily m_os;
    QPointer<QWidget> m_notice;
    QPointer<QLabel> m_countdown;
    std::unique_ptr<QTimer> m_next_step;
    int m_remaining = 0;
};
