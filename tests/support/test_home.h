#pragma once

#include "app/app_paths.h"
#include "platform/host_system.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable test failure messages for Qt's text types.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// A private home folder for one test, with a host whose clock can be set and advanced.
class TestHome {
  public:
    TestHome();

    const QString& path() const { return m_path; }
    AppPaths paths() const { return AppPaths::from_home(m_path); }
    HostSystem host() const;

    void set_clock(const QDateTime& now) { *m_now = now; }
    void set_os_family(OsFamily os) { m_os = os; }
    // A PATH made only of the given folder (empty: a folder with nothing in it).
    void set_search_path(const QString& folder);

    QString write_file(const QString& relative_path, const QByteArray& bytes) const;
    static QByteArray read_file(const QString& path);
    // Any path, its folders made; a file that cannot be written fails the test.
    static void write_at(const QString& path, const QByteArray& bytes);

  private:
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<QDateTime> m_now = std::make_shared<QDateTime>();
    OsFamily m_os = host_os_family();
    QString m_search_path;
};

class QCoreApplication;

// The application object that widget-free tests with an event loop need; made only when none
// exists, and deleted with this.
class CoreApplicationForTests {
  public:
    CoreApplicationForTests();
    ~CoreApplicationForTests();
    CoreApplicationForTests(const CoreApplicationForTests&) = delete;
    CoreApplicationForTests& operator=(const CoreApplicationForTests&) = delete;

  private:
    QCoreApplication* m_own = nullptr;
};

// Paths handed to the tests by the build.
QString test_child_program();
QString tessellar_binary();
// The real workbench that types a given text into its editor (tests/fixtures/typing_workbench.cpp).
QString typing_workbench_binary();
QString fixtures_dir();
// The folder of the real PyInstaller's wheels; empty where the offline toolchain is not beside the project.
QString toolchain_wheels_dir();
