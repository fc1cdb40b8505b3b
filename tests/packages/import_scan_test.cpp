/*
 * Feeds Python source text to the import scan and checks the top-level module names or the one
 * error it returns. Each test makes a single PythonRuntime and reuses it for its cases, so a scan
 * must not depend on or disturb the one before it.
 */
#include "packages/import_scan.h"
#include "platform/python_runtime.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

TEST(ImportScan, TopLevelNamesFromEveryDepth) {
    PythonRuntime python;
    // A dotted import counts by its first part, so "import a.b.c, d" gives a and d. Code point
    // order puts Z (0x5A) before the underscore (0x5F) and that before z (0x7A).
    const struct {
        const char* name;
        const char* code;
        QStringList modules;
    } cases[] = {
        {"none", "print('import os')\n", {}},
        {"dotted and several", "import a.b.c, d\nimport os.path as p\n", {"a", "d", "os"}},
        {"nested anywhere",
         "def f():\n    import json\nclass C:\n    if True:\n        from xml.dom import minidom\n"
         "try:\n    import yaml\nexcept ImportError:\n    from PIL import Image\n",
         {"PIL", "json", "xml", "yaml"}},
        {"relative ignored",
         "from . import sibling\nfrom ..pkg import x\nfrom .mod import y\nfrom abs.mod import z\n",
         {"abs"}},
        {"each once, code point order",
         "import zlib\nimport Zeta\nimport zlib\nimport _private\n",
         {"Zeta", "_private", "zlib"}},
    };
    for (const auto& c : cases) {
        const ImportScan scan = extract_imports_from_code(python, QString::fromUtf8(c.code));
        EXPECT_EQ(scan.modules, c.modules) << c.name;
        EXPECT_TRUE(scan.error.isEmpty()) << c.name;
    }
}

TEST(ImportScan, CodeThatDoesNotParse) {
    PythonRuntime python;
    // A syntax error, a NUL character and nesting deeper than the parser takes.
    const QString codes[] = {QStringLiteral("import os\nprint(\n"), QStringLiteral("import os\n") + QChar(0),
                             QStringLiteral("import os\nx = ") + QString(300, '(') + QString(300, ')')};
    for (const QString& code : codes) {
        const ImportScan scan = extract_imports_from_code(python, code);
        // Each script starts with a valid "import os", yet no module is reported: a script that
        // fails to parse gives no partial list.
        EXPECT_TRUE(scan.modules.isEmpty());
        EXPECT_EQ(scan.error, "Syntax error: fix code before dependency analysis.");
    }
}
