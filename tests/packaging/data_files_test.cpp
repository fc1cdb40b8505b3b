/*
 * Tests how the data files a Python script reads are found, sorted and put to the user. The
 * parsing tests hand source text to paths_in_script on one shared PythonRuntime and check the
 * paths, or the line where a helper may go in. The last test skips parsing: it fills a ScriptPaths
 * by hand, lets scan_data_files compare it with a real temporary folder, and passes that one scan
 * on to the bundling entries, the question and the AI instruction.
 */
#include "packaging/data_files.h"

#include "support/test_home.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Made at the first call and kept until the process ends, so the parsing tests share one runtime.
PythonRuntime& python() {
    static PythonRuntime runtime;
    return runtime;
}

// What the scan of `code` finds, one "path line anchored made" line each.
QStringList found_in(const QString& code) {
    const std::optional<ScriptPaths> found = python().paths_in_script(code);
    // Code that does not parse gives no value, while code that parses but reads nothing gives an
    // empty list; the marker text keeps the two apart.
    if (!found) return {"does not parse"};
    QStringList lines;
    for (const PathInScript& path : found->paths)
        lines << QString("%1 %2%3%4")
                     .arg(path.path)
                     .arg(path.line)
                     .arg(path.anchored ? " anchored" : "")
                     .arg(path.may_be_made ? " made" : "");
    return lines;
}

} // namespace

// The paths a script reads are read from its syntax tree: given to the usual readers directly, through
// a variable, built with os.path or pathlib, from the script's own place or from the working folder.
TEST(DataFiles, PathsTheScriptReadsAreFound) {
    const struct {
        const char* name;
        QString code;
        QStringList found;
    } cases[] = {
        {"open", "with open('prices.csv') as f:\n    print(f.read())\n", {"prices.csv 1"}},
        {"pandas and a folder",
         "import pandas as pd\n\nframe = pd.read_csv('data/prices.csv')\n",
         {"data/prices.csv 3"}},
        {"json through open",
         "import json\nsettings = json.load(open('settings.json'))\n",
         {"settings.json 2"}},
        {"a keyword", "import numpy as np\nm = np.loadtxt(fname='matrix.txt')\n", {"matrix.txt 2"}},
        {"Image.open and a database",
         "from PIL import Image\nimport sqlite3\nImage.open('logo.png')\n"
         "sqlite3.connect('shop.db')\n",
         {"logo.png 3", "shop.db 4 made"}},
        {"written, then read", "open('out.txt', 'w').write('x')\nopen('out.txt').read()\n", {"out.txt 1"}},
        {"written only", "with open('out.txt', mode='a') as f:\n    f.write('x')\n", {"out.txt 1 made"}},
        {"a path object read",
         "from pathlib import Path\nprint(Path('notes.txt').read_text())\n",
         {"notes.txt 2"}},
        {"beside the script, pathlib",
         "from pathlib import Path\nprint(Path(__file__).with_name('prices.csv').read_text())\n",
         {"prices.csv 2 anchored"}},
        {"beside the script, os.path",
         "import os\nHERE = os.path.dirname(os.path.abspath(__file__))\n"
         "open(os.path.join(HERE, 'data', 'prices.csv'))\n",
         {"data/prices.csv 3 anchored"}},
        {"a variable and the / operator",
         "from pathlib import Path\nBASE = Path(__file__).parent\nLOGO = BASE / 'art' / 'logo.png'\n"
         "open(LOGO, 'rb')\n",
         {"art/logo.png 4 anchored"}},
        {"what cannot be known or is not a file of the project",
         "import requests, sys\nrequests.get('https://example.com/a.csv')\nopen(sys.argv[1])\n"
         "open(f'{sys.argv[1]}.csv')\nopen('/etc/hosts')\nopen('../shared/x.csv')\n",
         {"../shared/x.csv 6"}},
        {"does not parse", "open('a.csv'\n", {"does not parse"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found_in(c.code), c.found);
    }
}

// The helper goes after a docstring and "from __future__" imports, which must stay first.
TEST(DataFiles, HelperGoesAfterTheDocstringAndFutureImports) {
    const struct {
        QString code;
        int line;
    } cases[] = {
        {"print('hi')\n", 1},
        {"#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\nprint('hi')\n", 1},
        {"\"\"\"Prices.\n\nReads them.\n\"\"\"\nfrom __future__ import annotations\n\nprint('hi')\n", 6},
        {"", 1},
    };
    // The result is dereferenced unchecked, so a new case has to hold code that parses.
    for (const auto& c : cases)
        EXPECT_EQ(python().paths_in_script(c.code)->insert_line, c.line) << c.code.toStdString();
}

// Files and folders beside the script are offered unless the build carries them already; names that
// are nowhere and look like files are warnings; files the script makes are neither.
TEST(DataFiles, OfferedBesideTheScriptAndWarnedWhenNowhere) {
    QTemporaryDir project;
    TestHome::write_at(project.filePath("prices.csv"), "apples,3\n");
    TestHome::write_at(project.filePath("art/logo.png"), "png");
    TestHome::write_at(project.filePath("bundled/a.txt"), "a");
    ScriptPaths found;
    // The fields are path, line, anchored and may_be_made. Neither out.csv nor 2020-01-01 exists
    // in the folder: the first is dropped because the script may make it, the second because it
    // does not look like a file name. That leaves setings.json as the one missing file.
    found.paths = {{"art", 9, true, false},          {"bundled/a.txt", 4, false, false},
                   {"out.csv", 11, false, true},     {"prices.csv", 3, false, false},
                   {"2020-01-01", 12, false, false}, {"setings.json", 14, false, false}};
    found.insert_line = 2;
    const DataFileScan scan = scan_data_files(found, project.path(), {{"bundled", "bundled"}});
    ASSERT_EQ(scan.offered.size(), 2);
    EXPECT_EQ(scan.offered[0].path, "art");
    EXPECT_TRUE(scan.offered[0].folder);
    EXPECT_EQ(scan.offered[1].path, "prices.csv");
    EXPECT_EQ(scan.missing, (QList<PathInScript>{{"setings.json", 14, false, false}}));
    EXPECT_EQ(scan.insert_line, 2);
    // A folder keeps its own name inside the build, while a single file goes to the top, written
    // as a dot.
    EXPECT_EQ(data_entries_for(scan.offered), (QList<BuildDataEntry>{{"art", "art"}, {"prices.csv", "."}}));

    const QString question = data_files_question(scan);
    EXPECT_TRUE(question.startsWith("This script reads files from beside it that the built program does not "
                                    "carry yet:\n\n  art/ (line 9)\n  prices.csv (line 3)\n\nBundle them"));
    EXPECT_TRUE(
        question.contains("\n\nLine 3 names its files by a path relative to the folder the program is "
                          "started from"));
    EXPECT_TRUE(question.endsWith("the build goes on without them):\n  setings.json (line 14)"));
    EXPECT_TRUE(data_files_ai_instruction(scan).startsWith(
        "This script opens these files by paths relative to the folder it is started from: art (line 9), "
        "prices.csv (line 3)."));
}
