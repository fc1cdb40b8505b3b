// Starts the workbench exactly as the program does, then quits as soon as the event loop is idle
// with the window shown and the greeting lines written. Time the whole process from outside.
#include "shell/startup_sequence.h"
#include "shell/tessellar_application.h"

#include <QTimer>

int main(int argc, char** argv) {
    TessellarApplication application(argc, argv);
    RunningWorkbench workbench(options_for_this_program(application));
    workbench.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
