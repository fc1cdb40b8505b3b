// The scan for the files a script reads, before a build: a 5,000-line script through the embedded
// Python's syntax tree. Median of twenty.
#include "platform/python_runtime.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    // Functions that read, write and compute, as a long data script has them.
    QString script = "import json\nimport os\nfrom pathlib import Path\nimport pandas as pd\n\n"
                     "HERE = os.path.dirname(os.path.abspath(__file__))\n\n";
    for (int function = 0; script.count('\n') < 5000; ++function)
        script += QString("def step_%1(rows):\n"
                          "    frame = pd.read_csv('data/part_%1.csv')\n"
                          "    with open(os.path.join(HERE, 'settings_%1.json')) as settings:\n"
                          "        options = json.load(settings)\n"
                          "    total = sum(row['amount'] * options.get('rate', 1) for row in rows)\n"
                          "    Path('out_%1.txt').write_text(str(total))\n"
                          "    return [value for value in frame['x'] if value > %1]\n\n")
                      .arg(function);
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
    std::printf("%lld lines, %lld paths found: median %.1f ms, slowest %.1f ms\n",
                static_cast<long long>(script.count('\n')), static_cast<long long>(found),
                seconds[seconds.size() / 2] * 1000, seconds.back() * 1000);
    return 0;
}
