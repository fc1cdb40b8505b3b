#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class CommandRegistry;
class EditorDocument;
class HelperProcess;
class StatusLine;
class Workbench;

// Completions, call tips and definitions from the editor's helper (jedi, reading the packages of the
// workbench's Python environment). The editor asks; this asks the helper and shows what comes back,
// unless the cursor has moved on meanwhile. Nothing here waits: typing goes on while the helper thinks.
class CodeAssistance final : public QObject {
  public:
    CodeAssistance(Workbench& workbench, EditorDocument& document, HelperProcess& helper, StatusLine& status);
    void register_commands(CommandRegistry& commands);

    // Ctrl+Space, and "." typed in code: the names that may stand at the cursor.
    void show_completions();
    // F12 and Ctrl+click: to the definition of the name at the cursor when the script defines it;
    // otherwise what the name is (its signature and docstring's first line) beside the cursor.
    void go_to_definition();

  private:
    // Where the cursor is, as the helper counts: line from 1, column in UTF-16 units.
    struct Place {
        int revision = 0;
        int position = 0;
        int block = 0;
        int line = 1;
        int column = 0;
    };
    Place place() const;
    QJsonObject fields(const Place& at) const;
    void ask(const QString& kind, const Place& at, std::function<void(const QJsonObject&)> then);
    void show_call_tip();
    void show_detail(int index);

    Workbench& m_workbench;
    EditorDocument& m_document;
    HelperProcess& m_helper;
    StatusLine& m_status;
    bool m_warmed_up = false;
    QHash<QString, qint64> m_serials; // the newest request of each kind
};
