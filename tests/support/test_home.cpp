/*
 * Gives a test its own temporary home folder and builds host descriptions that point into it, with
 * a chosen system, clock and PATH. It also supplies an application object and the paths set at
 * build time.
 */
#include "support/test_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// The canonical path has symbolic links resolved, so it matches paths that the code under test has
// resolved. It reads m_dir, which must stay declared before m_path.
TestHome::TestHome() : m_path(QDir(m_dir.path()).canonicalPath()) {}

HostSystem TestHome::host() const {
    HostSystem host = HostSystem::current();
    host.os_family = m_os;
    host.home_dir = m_path;
    // The lambda shares ownership of the clock, so set_clock() also reaches hosts handed out
    // earlier. Until a valid time is set, the real time is used.
    auto now = m_now;
    host.now = [now] { return now->isValid() ? *now : QDateTime::currentDateTime(); };
    host.environment.insert(QStringLiteral("HOME"), m_path);
    // A null search path leaves the inherited PATH in place.
    if (!m_search_path.isNull()) host.environment.insert(QStringLiteral("PATH"), m_search_path);
    return host;
}

void TestHome::set_search_path(const QString& folder) {
    if (!folder.isEmpty()) {
        m_search_path = folder;
        return;
    }
    const QString empty = m_path + QStringLiteral("/.empty_path");
    QDir().mkpath(empty);
    m_search_path = empty;
}

QString TestHome::write_file(const QString& relative_path, const QByteArray& bytes) const {
    const QString full = m_path + QLatin1Char('/') + relative_path;
    write_at(full, bytes);
    return full;
}

void TestHome::write_at(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QByteArray TestHome::read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString test_child_program() {
    return QStringLiteral(TESSELLAR_TEST_CHILD_PATH);
}
QString tessellar_binary() {
    return QStringLiteral(TESSELLAR_BINARY_PATH);
}

QString typing_workbench_binary() {
    return QStringLiteral(TESSELLAR_TYPING_WORKBENCH_PATH);
}
QString fixtures_dir() {
    return QStringLiteral(TESSELLAR_FIXTURES_PATH);
}

CoreApplicationForTests::CoreApplicationForTests() {
    if (QCoreApplication::instance()) return;
    // Static because QCoreApplication keeps referring to argc and argv after this constructor
    // returns.
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    m_own = new QCoreApplication(argc, argv);
}

CoreApplicationForTests::~CoreApplicationForTests() {
    // Null when an application already existed, so that one is left alone.
    delete m_own;
}

QString toolchain_wheels_dir() {
#ifdef TESSELLAR_PACKAGE_INDEX_PATH
    return QStringLiteral(TESSELLAR_PACKAGE_INDEX_PATH);
#else
    return {};
#endif
}
