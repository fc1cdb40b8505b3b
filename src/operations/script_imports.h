#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class PythonRuntime;

// The imports of the editor's script for the build estimate. Python's syntax tree of a long script
// takes seconds to build, so beyond a small size the scan runs on a worker and the last known list
// stands in until it is done.
class ScriptImports final : public QObject {
    Q_OBJECT
  public:
    ScriptImports(PythonRuntime& python, QObject* parent);

    // The imports of exactly this code when known or quick to find; otherwise the last known list,
    // while a scan of this code runs in the background and imports_changed follows when it differs.
    QStringList imports_soon(const QString& code);
    // The imports of exactly this code, scanning here when needed.
    QStringList imports_now(const QString& code);

    // A scan in the background found imports that differ from the last known ones.
    Q_SIGNAL void imports_changed();

  private:
    QStringList scan(const QString& code);
    void start_background_scan();
    void remember(const QString& code, const QStringList& imports);

    PythonRuntime& m_python;
    QString m_known_code;
    QStringList m_known_imports;
    bool m_scanning = false;
    QString m_pending_code; // the newest code asked for while a scan ran
};
