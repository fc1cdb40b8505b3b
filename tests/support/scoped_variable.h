#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment variable of this process for one scope; the stand-in tools read it. A null
// name sets nothing, so a table of cases can leave it out.
class ScopedVariable final {
  public:
    explicit ScopedVariable(const char* name, const QByteArray& value = "1") : m_name(name) {
        if (m_name) qputenv(m_name, value);
    }
    ~ScopedVariable() {
        if (m_name) qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* m_name;
};
