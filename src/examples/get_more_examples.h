#pragma once

#include <QObject>
#include <QString>

class QWidget;
class ConsoleView;
class OnlineExamplesChooser;
class ProjectFiles;
class SyntaxCheck;
class Workbench;
struct ExampleLink;

// More example scripts from the examples web page, only when the user asks: the page's Python links
// listed in a chooser, the picked one downloaded, compile-checked, written and opened for review.
// Nothing downloaded is ever run or imported here.
class GetMoreExamples final : public QObject {
    Q_OBJECT
  public:
    GetMoreExamples(Workbench& workbench, QWidget& window, ConsoleView& console, ProjectFiles& files,
                    SyntaxCheck& syntax);

    void get_more_examples();
    void open_online_examples_page();
    QString examples_url() const;

    // An example was downloaded into the examples folder and opened.
    Q_SIGNAL void example_downloaded();

  private:
    void download_and_open(OnlineExamplesChooser& chooser);
    // In the console and the event log, as every cancelled operation is.
    void tell_cancelled();

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    ProjectFiles& m_files;
    SyntaxCheck& m_syntax;
};
