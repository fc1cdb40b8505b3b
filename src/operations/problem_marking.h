#pragma once

#include <QObject>
#include <QTimer>

class CommandRegistry;
class EditorDocument;
class HelperProcess;
class StatusLine;
class SyntaxCheck;
class Workbench;

// Problems marked as the user types: a moment after typing pauses, the editor's helper checks the
// script (the compiler, then pyflakes) and the editor marks what it found, counted in the status line.
// Typing never waits for a check; an answer about a text that has changed since is dropped, and the
// next pause asks again. F8 and Shift+F8 move to the next and previous problem.
class ProblemMarking final : public QObject {
  public:
    // How long typing must pause before the script is checked.
    static constexpr int PAUSE_MS = 150;

    ProblemMarking(Workbench& workbench, EditorDocument& document, HelperProcess& helper, StatusLine& status,
                   SyntaxCheck& syntax);
    void register_commands(CommandRegistry& commands);

    void go_to_problem(bool forward);
    // Checks now, without waiting for the pause.
    void check_now();

  private:
    void show_answer(const QJsonObject& answer, int revision, const QString& code);

    Workbench& m_workbench;
    EditorDocument& m_document;
    HelperProcess& m_helper;
    StatusLine& m_status;
    SyntaxCheck& m_syntax;
    QTimer m_pause;
    int m_asked_revision = -1; // the text last sent for checking
};
