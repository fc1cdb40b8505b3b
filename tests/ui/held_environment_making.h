#pragma once

#include "support/scoped_variable.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// A Python 3 on the PATH of `home` whose making of Tessellar's Python environment waits until the test
// opens the gate; the gate opens when this goes, whatever the test did, so nothing is left waiting.
class HeldEnvironmentMaking final {
  public:
    explicit HeldEnvironmentMaking(TestHome& home)
        : m_gate(home.path() + QStringLiteral("/venv_gate")),
          m_variable("TESSELLAR_VENV_GATE", m_gate.toLocal8Bit()) {
        const QString bin = home.path() + QStringLiteral("/held_python_bin");
        QDir().mkpath(bin);
        EXPECT_TRUE(QFile::copy(fixtures_dir() + QStringLiteral("/venv/python_with_held_venv"),
                                bin + QStringLiteral("/python3")));
        QFile::setPermissions(bin + QStringLiteral("/python3"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.set_search_path(bin);
    }
    ~HeldEnvironmentMaking() { open(); }
    HeldEnvironmentMaking(const HeldEnvironmentMaking&) = delete;
    HeldEnvironmentMaking& operator=(const HeldEnvironmentMaking&) = delete;

    void open() const { TestHome::write_at(m_gate, "open"); }

  private:
    QString m_gate;
    ScopedVariable m_variable;
};
