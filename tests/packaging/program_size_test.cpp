#include "packaging/program_size.h"

#include "support/test_home.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// PyInstaller's entries count toward the package they belong to: a module's top name, a file's first
// folder (a wheel's ".libs" folder with its package, Tcl/Tk's libraries and data with tkinter); Python's
// own files are one group and the other shared libraries another; the containers and PyInstaller's own
// modules count for nothing.
TEST(ProgramSize, EntriesCountTowardTheirPackage) {
    QTemporaryDir files;
    const auto file = [&](const QString& name, int bytes) {
        TestHome::write_at(files.filePath(name), QByteArray(bytes, 'x'));
        return files.filePath(name);
    };
    const QList<QStringList> entries = {
        {"numpy", file("numpy/__init__.py", 300), "PYMODULE"},
        {"numpy.core.multiarray", file("numpy/core/multiarray.py", 200), "PYMODULE"},
        {"numpy/core/_umath.so", file("numpy/core/_umath.so", 5000), "EXTENSION"},
        {"numpy.libs/libopenblas.so", file("numpy.libs/libopenblas.so", 9000), "BINARY"},
        {"requests", file("requests/__init__.py", 700), "PYMODULE"},
        {"json", file("json/__init__.py", 400), "PYMODULE"},
        {"_tcl_data/init.tcl", file("init.tcl", 600), "DATA"},
        {"libtk8.6.so", file("libtk8.6.so", 1000), "BINARY"},
        {"libcrypto.so.3", file("libcrypto.so.3", 4000), "BINARY"},
        {"tkinter", file("tkinter/__init__.py", 100), "PYMODULE"},
        {"libpython3.11.so.1.0", file("libpython3.11.so.1.0", 7000), "BINARY"},
        {"lib-dynload/_ssl.so", file("_ssl.so", 800), "EXTENSION"},
        {"base_library.zip", file("base_library.zip", 900), "DATA"},
        {"Tool", file("Tool", 99999), "EXECUTABLE"},
        {"PYZ-00.pyz", file("PYZ-00.pyz", 99999), "PYZ"},
        {"pyimod01_archive", file("pyimod01_archive.py", 99999), "PYMODULE"},
        {"Tool", file("Tool.py", 99999), "PYSOURCE"},
        {"numpy", file("numpy/__init__.py", 300), "PYMODULE"}, // named again in the second list
    };
    using Origin = PackageSize::Origin;
    EXPECT_EQ(package_sizes(entries, {"numpy"}, {"json", "tkinter"}),
              (QList<PackageSize>{{"numpy", 14500, Origin::script},
                                  {"Python", 8700, Origin::python},
                                  {"shared libraries", 4000, Origin::libraries},
                                  {"tkinter", 1700, Origin::standard_library},
                                  {"requests", 700, Origin::other_package},
                                  {"json", 400, Origin::standard_library}}));
    EXPECT_TRUE(PackageSize({"requests", 1, Origin::other_package}).can_leave_out());
    EXPECT_FALSE(PackageSize({"numpy", 1, Origin::script}).can_leave_out());
}

// The console's account: total, before and after a change of what is left out, the largest in
// columns, and the way to leave one out when one can be.
TEST(ProgramSize, ToldInTheConsoleAndTheSummary) {
    using Origin = PackageSize::Origin;
    ProgramSize size{25'690'112,
                     42,
                     false,
                     {{"Python", 20'342'374, Origin::python},
                      {"cryptography", 2'831'155, Origin::other_package},
                      {"requests", 120'000, Origin::script}}};
    EXPECT_EQ(program_size_text(size, 30'000'000, {"numpy"}),
              "--- Program size ---\n24.5 MB in 42 files (one folder)\n"
              "Before the packages left out changed (now numpy): 28.6 MB\n"
              "Largest packages (their files before packing; Python modules as source):\n"
              "    19.4 MB  Python        Python itself\n"
              "     2.7 MB  cryptography  pulled in by another package\n"
              "     118 KB  requests      imported by the script\n"
              "Build > Program Size... leaves out a package the script does not need.\n");
    EXPECT_EQ(program_size_summary(size),
              "Size: 24.5 MB\nLargest packages: Python (19.4 MB), cryptography (2.7 MB), requests (118 KB)");
    const ProgramSize one_file{8'000'000, 1, true, {}};
    EXPECT_EQ(program_size_text(one_file, std::nullopt, {}), "--- Program size ---\n7.6 MB in one file\n");
}

// The size kept for the next build reads back; anything else counts as none.
TEST(ProgramSize, RecordedForTheNextBuild) {
    QTemporaryDir build;
    EXPECT_FALSE(load_recorded_size(build.path()).has_value());
    record_size(build.path(), {123456, {"numpy", "pandas"}}, OsFamily::linux_other);
    const std::optional<RecordedSize> read = load_recorded_size(build.path());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, 123456);
    EXPECT_EQ(read->left_out, (QStringList{"numpy", "pandas"}));
    TestHome::write_at(build.filePath("program_size.json"), "{\"bytes\": \"many\", \"left_out\": []}");
    EXPECT_FALSE(load_recorded_size(build.path()).has_value());
}
