// One Zip It Up! of a given program folder: the worker's whole step, walk, compression and rename.
// Prints "seconds entries bytes" on one line for bench/zip_compare.sh. TESSELLAR_ZIP_WORKERS sets the
// number of compressing threads (default: one per core).
#include "packaging/portable_zip.h"
#include "platform/failure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER ARCHIVE [NAME]\n", argv[0]);
        return 2;
    }
    const QString source = arguments.at(1);
    const QString archive = arguments.at(2);
    const QString name = arguments.size() > 3 ? arguments.at(3) : QFileInfo(source).fileName();
    QElapsedTimer timer;
    timer.start();
    try {
        const int workers = qEnvironmentVariableIntValue("TESSELLAR_ZIP_WORKERS");
        const PortableZipResult result =
            create_portable_zip(source, archive, name, host_os_family(), workers);
        std::printf("%.3f %d %lld\n", static_cast<double>(timer.nsecsElapsed()) / 1e9, result.entry_count,
                    static_cast<long long>(result.archive_size));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", describe_failure(failure).full.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
