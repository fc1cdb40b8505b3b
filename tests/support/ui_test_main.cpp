#include "shell/tessellar_application.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Widget tests share one offscreen application object of the program's own kind.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime_dir;
    QFile::setPermissions(runtime_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_dir.path().toLocal8Bit());
    // Test runs share one temporary script name; tests running side by side each get their own folder.
    QTemporaryDir temporary_dir;
    qputenv("TMPDIR", temporary_dir.path().toLocal8Bit());
    TessellarApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
