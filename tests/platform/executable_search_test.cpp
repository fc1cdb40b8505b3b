#include "platform/executable_search.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr auto plain = QFile::ReadOwner | QFile::WriteOwner;

// Three PATH folders a, b and c with files chosen so that every rule picks a different one.
class ExecutableSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        add("a/tool", plain);      // not executable: skipped
        add("b/tool", executable); // the first match
        add("c/tool", executable);
        QDir().mkpath(m_home.path() + QStringLiteral("/a/folder_named")); // a folder: skipped
        add("b/folder_named", executable);
        add("b/python.EXE", executable);
        add("a/py.exe.COM", executable); // never tried: "py.exe" already has an extension
        add("c/py.exe", executable);
        add("a/late.BAT", executable); // folder order wins over PATHEXT order
        add("b/late.COM", executable);
        add("c/both.BAT", executable);
        add("c/both.COM", executable);
        add("c/script.PY", executable);
        add("outside/direct", executable); // reachable only by its path
        add("outside/direct.CMD", executable);
        add("outside/plain", plain);
    }

    void add(const char* relative, QFile::Permissions permissions) {
        const QString path = m_home.write_file(QString::fromLatin1(relative), "#!/bin/sh\n");
        QFile::setPermissions(path, permissions);
    }

    QString at(const char* relative) const {
        return m_home.path() + QLatin1Char('/') + QLatin1String(relative);
    }

    QProcessEnvironment environment(const QString& path_ext = {}) const {
        QProcessEnvironment env;
        const QString sep = QDir::listSeparator();
        // Empty entries on purpose: they must not stand for the current folder.
        env.insert(QStringLiteral("PATH"), sep + at("a") + sep + sep + at("b") + sep + at("c") + sep);
        if (!path_ext.isEmpty()) env.insert(QStringLiteral("PATHEXT"), path_ext);
        return env;
    }

    TestHome m_home;
};

TEST_F(ExecutableSearchTest, FindsTheFirstRunnableFileAlongPath) {
    const struct {
        QString name;
        OsFamily os;
        QString path_ext;
        QString expected;
    } cases[] = {
        {"tool", OsFamily::linux_other, {}, at("b/tool")},
        {"tool", OsFamily::macos, {}, at("b/tool")},
        {"folder_named", OsFamily::linux_other, {}, at("b/folder_named")},
        {"missing", OsFamily::linux_other, {}, {}},
        {"", OsFamily::linux_other, {}, {}},
        // The Windows family tries PATHEXT extensions unless the name already ends with one.
        {"python", OsFamily::windows, {}, at("b/python.EXE")},
        {"python", OsFamily::linux_other, {}, {}},
        {"py.exe", OsFamily::windows, {}, at("c/py.exe")},
        {"late", OsFamily::windows, {}, at("a/late.BAT")},
        {"both", OsFamily::windows, {}, at("c/both.COM")},
        {"both", OsFamily::windows, QStringLiteral(".BAT;.COM"), at("c/both.BAT")},
        {"script", OsFamily::windows, QStringLiteral(";.PY;"), at("c/script.PY")},
        {"script", OsFamily::windows, {}, {}},
        // A name with a path separator is checked as it is, PATH aside.
        {at("outside/direct"), OsFamily::linux_other, {}, at("outside/direct")},
        {at("outside/plain"), OsFamily::linux_other, {}, {}},
        {at("outside/direct"), OsFamily::windows, {}, at("outside/direct.CMD")},
        {at("outside/missing"), OsFamily::linux_other, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_executable_on_path(c.name, environment(c.path_ext), c.os), c.expected)
            << c.name.toStdString() << " (PATHEXT '" << c.path_ext.toStdString() << "')";
    }
}

TEST_F(ExecutableSearchTest, EmptyPathEntriesDoNotMeanTheCurrentFolder) {
    add("cwd/only_here", executable);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(at("cwd")));
    const QString found =
        find_executable_on_path(QStringLiteral("only_here"), environment(), OsFamily::linux_other);
    QDir::setCurrent(previous);
    EXPECT_EQ(found, QString());
}

TEST_F(ExecutableSearchTest, NoPathFindsNothing) {
    EXPECT_EQ(find_executable_on_path(QStringLiteral("tool"), QProcessEnvironment(), OsFamily::linux_other),
              QString());
}

} // namespace
