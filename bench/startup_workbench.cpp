// Starts the workbench exactly as the program does, then quits as soon as the event loop is idle
// with the window shown and the greeting lines written. Time the whole process from outside.
#include "app/assets_dir.h"
#include "ui/startup_sequence.h"
#include "ui/tessellar_application.h"

#include <QTimer>

int main(int argc, char** argv) {
    TessellarApplication application(argc, argv);
    StartupOptions options;
    options.host = HostSystem::current();
    options.mode = RunMode{true, QCoreApplication::applicationFilePath(), {}, {}};
    options.assets_dir = application_assets_dir(assets_base_candidates(QCoreApplication::applicationDirPath()));
    options.application = &application;
    RunningWorkbench workbench(std::move(options));
    workbench.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
