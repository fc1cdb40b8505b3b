// The scan for the files a script reads, before a build: the built-in examples, each with a few reads
// of its own, repeated to 5,000 lines and scanned through the embedded Python's syntax tree. Median of
// twenty.
#include "platform/python_runtime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    QStringList examples;
    for (const QString& name : QDir(TESSELLAR_EXAMPLES_DIR).entryList({"*.py"}, QDir::Files, QDir::Name)) {
        QFile file(QDir(TESSELLAR_EXAMPLES_DIR).filePath(name));
        if (file.open(QIODevice::ReadOnly)) examples << QString::fromUtf8(file.readAll());
    }
    if (examples.isEmpty()) {
        std::fprintf(stderr, "no examples in %s\n", TESSELLAR_EXAMPLES_DIR);
        return 1;
    }
    QString script;
    for (int part = 0; script.count('\n') < 5000; ++part)
        script += examples[part % examples.size()] +
                  QString("\nwith open('data/part_%1.csv') as part:\n    rows = part.read().splitlines()\n"
                          "settings = json.load(open(os.path.join(HERE, 'settings_%1.json')))\n\n")
                      .arg(part);
    PythonRuntime python;
    python.start();
    std::vector<double> seconds;
    qsizetype found = 0;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer wall;
        wall.start();
        found = python.paths_in_script(script)->paths.size();
        seconds.push_back(wall.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%lld lines (%lld KB), %lld paths found: median %.1f ms, slowest %.1f ms\n",
                static_cast<long long>(script.count('\n')),
                static_cast<long long>(script.toUtf8().size() / 1024), static_cast<long long>(found),
                seconds[seconds.size() / 2] * 1000, seconds.back() * 1000);
    return 0;
}
