#pragma once

#include <QString>

#include <functional>

class MainWindow;
class OnlineExamplesChooser;
class ProjectFiles;
class SyntaxCheck;
class Workbench;
struct ExampleLink;

// More example scripts from the examples web page, only when the user asks: the page's Python links
// listed in a chooser, the picked one downloaded, compile-checked, written and opened for review.
// Nothing downloaded is ever run or imported here.
class GetMoreExamples final {
  public:
    GetMoreExamples(Workbench& workbench, MainWindow& window, ProjectFiles& files, SyntaxCheck& syntax);

    void get_more_examples();
    void open_online_examples_page();
    QString examples_url() const;

    std::function<void()> refresh_examples_menu;

  private:
    void download_and_open(OnlineExamplesChooser& chooser);
    // In the console and the event log, as every cancelled operation is.
    void tell_cancelled();

    Workbench& m_workbench;
    MainWindow& m_window;
    ProjectFiles& m_files;
    SyntaxCheck& m_syntax;
};
