/*
 * Runs the built-in example scripts from start to finish and compares what they print and write
 * with values worked out here. ExampleRun gives a test its own home and working folder: the test
 * saves a script with write_script, starts it in a child process with run, then checks the
 * returned exit code and output together with the files left in the working folder. PageScannerRun
 * adds a local web server, which must have announced its port before a scan starts. Tests that
 * need third-party Python modules first run a probe script and skip themselves if its import
 * fails.
 */
#include "examples/example_catalogue.h"
#include "platform/python_runtime.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

// The built-in examples are run the way the workbench runs a user's script: through the runner switch,
// with the embedded CPython. That runtime sees Debian's dist-packages, so the examples find pandas,
// matplotlib, requests, bs4 and reportlab there without a separate interpreter.

namespace {

const QString gold_silver = QStringLiteral("Finance / Gold & Silver Yahoo Finance");
const QString csv_analysis = QStringLiteral("Data / Simple CSV Analysis");
const QString page_scanner = QStringLiteral("Web / Simple Page Scanner");

TEST(ExampleScripts, EveryExampleCompilesAndSaysWhatItIs) {
    PythonRuntime runtime;
    for (const ExampleProject& example : EXAMPLE_PROJECTS) {
        SCOPED_TRACE(example.name.toStdString());
        const QString source = example_source(example.name);
        const std::optional<PythonSyntaxError> error = runtime.compile_check(source.toUtf8(), example.name);
        // The streamed message is evaluated only when the check fails, so error is dereferenced
        // only while it holds a value.
        EXPECT_FALSE(error.has_value())
            << error->kind.toStdString() << " line " << error->lineno << ": " << error->msg.toStdString();
        // Just the first 300 characters are searched, so a mention further down the script does
        // not satisfy this.
        EXPECT_TRUE(source.left(300).contains(QStringLiteral("Brelvik Tessellar")));
    }
}

// Splits a program's output or a file into lines, accepting both line endings. The newline that
// ends the text would leave one empty piece, which is dropped: "a\r\nb\n" gives a and b. Only one
// such piece goes, so a blank last line survives: "a\n\n" gives a and an empty line. Empty input
// gives an empty list.
QStringList lines_of(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Each example writes its output folder into the working folder, here a fresh one per test, and runs
// with no display so that its closing question box cannot be shown.
class ExampleRun : public testing::Test {
  protected:
    // Standard output is kept as lines because tests compare it by position; standard error stays
    // one text, to be searched or shown when a check fails.
    struct Outcome {
        int exit_code = -1;
        QStringList output;
        QString errors;
    };

    // Saves the source as example.py in the working folder and returns its path. The file object
    // is destroyed on return, which flushes and closes it, so the whole script is on disk before
    // run starts a process to read it. A second call in the same test replaces the first script.
    QString write_script(const QString& source) {
        const QString path = m_work + QStringLiteral("/example.py");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source.toUtf8());
        return path;
    }

    // Starts the program on one script and waits for it to end. The child gets the caller's
    // environment without its display, proxy and PYTHONPATH settings, so the result does not
    // depend on the machine's desktop or network set-up. HOME points to the test's own folder, and
    // relative paths in the script land in m_work.
    Outcome run(const QString& script, const QProcessEnvironment& changes = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "PYTHONPATH", "http_proxy", "https_proxy", "HTTP_PROXY",
              "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), m_home_dir.path());
        // Applied after the removals above, so a test can put back a variable that was just
        // cleared, such as PYTHONPATH or no_proxy.
        for (const QString& name : changes.keys())
            environment.insert(name, changes.value(name));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_work);
        process.start(tessellar_binary(), {QStringLiteral("--brelvik-run-script"), script});
        // -1 means no time limit: a script that never ends holds up the test here. The output is
        // read only after the process has finished, so it is complete.
        EXPECT_TRUE(process.waitForFinished(-1)) << process.errorString().toStdString();
        return {process.exitCode(), lines_of(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Whether the runner's Python can import every module named.
    bool importable(const QString& modules) {
        // The probe gets a folder of its own, so it neither replaces example.py nor adds a file to
        // the output the tests count. It goes through run without changes and so sees the same
        // interpreter as the examples. Several modules can be given separated by commas, as a
        // Python import statement allows; one missing module makes the whole probe fail.
        QTemporaryDir dir;
        const QString probe = dir.filePath(QStringLiteral("probe.py"));
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write("import " + modules.toUtf8() + "\n");
        // Closed before the run, because buffered text might otherwise not be in the file when the
        // child reads it.
        file.close();
        return run(probe).exit_code == 0;
    }

    // The file names in an output folder that match a pattern with one capture: the time stamp.
    QStringList stamped(const QString& folder, const QString& pattern) const {
        QStringList stamps;
        // Anchoring makes the pattern cover the whole name, so a file with extra text before or
        // after it is not counted. A name such as sample_data_20240131_120000.csv yields
        // 20240131_120000. A folder that does not exist has no entries and gives an empty list.
        const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QRegularExpressionMatch match = expression.match(name);
            if (match.hasMatch()) stamps.append(match.captured(1));
        }
        return stamps;
    }

    QTemporaryDir m_home_dir;
    QTemporaryDir m_work_dir;
    // Must stay below m_work_dir, since members are initialised in the order they are declared.
    // The canonical path has symbolic links resolved, which matters because tests compare whole
    // paths with the ones a script prints.
    QString m_work = QDir(m_work_dir.path()).canonicalPath();
};

TEST_F(ExampleRun, CsvAnalysisWritesItsDataAndReport) {
    const Outcome outcome = run(write_script(example_source(csv_analysis)));
    ASSERT_EQ(outcome.exit_code, 0) << outcome.errors.toStdString();

    const QString folder = m_work + QStringLiteral("/csv_analysis_output");
    // The stamp cannot be known beforehand, so it is read from the data file's name and then used
    // to build the report's name. This also requires both files to carry the same stamp.
    const QStringList stamps = stamped(folder, QStringLiteral("sample_data_(\\d{8}_\\d{6})\\.csv"));
    ASSERT_EQ(stamps.size(), 1) << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
    const QString csv_path = folder + QStringLiteral("/sample_data_") + stamps[0] + QStringLiteral(".csv");
    const QString report_path =
        folder + QStringLiteral("/sample_report_") + stamps[0] + QStringLiteral(".txt");
    // Exactly the data file and the report: a further file in the folder fails the test.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    EXPECT_EQ(lines_of(TestHome::read_file(csv_path)),
              QStringList({"month,value", "Jan,120", "Feb,135", "Mar,128", "Apr,155"}));
    // The figures follow from the four rows above: 120 + 135 + 128 + 155 = 538, 538 / 4 = 134.5,
    // and 155 is the largest.
    const QStringList report = {
        "Brelvik Tessellar - CSV Analysis Example",
        QString(60, QLatin1Char('=')),
        "CSV file written: " + csv_path,
        "Total: 538",
        "Average: 134.5",
        "Highest: 155",
    };
    EXPECT_EQ(lines_of(TestHome::read_file(report_path)), report);

    const QStringList summary = {
        "CSV analysis completed successfully.",
        "Output folder: " + folder,
        "CSV file: " + csv_path,
        "Report file: " + report_path,
    };
    // The script prints the report's six lines and then the four summary lines. Only these first
    // ten are compared, because a line about the question box may follow.
    EXPECT_EQ(outcome.output.mid(0, report.size() + summary.size()), report + summary);
    if (importable(QStringLiteral("tkinter"))) {
        // The question box needs a display; its failure is reported, not raised.
        ASSERT_FALSE(outcome.output.isEmpty());
        EXPECT_TRUE(outcome.output.last().startsWith(QStringLiteral("Notification not shown: ")))
            << outcome.output.join('\n').toStdString();
    }
}

// "2,276.65": the way the example prints a price.
QString dollars(double value) {
    // Commas go in from the right, three digits at a time, starting at the decimal point. In
    // "2276.65" the point is at 4, so one comma goes in at 1 and the next position, -2, ends the
    // loop. The test at > 0 keeps a comma from leading the text: "100.00" starts at 0 and stays as
    // it is.
    QString text = QString::number(value, 'f', 2);
    for (qsizetype at = text.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

// The example's demo series: value i of count = base + i / count * swing * 0.7 + sin(i / 35) * swing.
double demo_value(int i, int count, double base, double swing) {
    // The cast keeps i / count from being an integer division, which would give 0 for each i below
    // count. For i = 364, count = 365, base = 2300 and swing = 180 the sum is about 2300 + 125.655
    // - 149.009 = 2276.646, printed as 2,276.65. At i = 0 both added terms are zero and the value
    // is the base.
    return base + static_cast<double>(i) / count * swing * 0.7 + std::sin(i / 35.0) * swing;
}

// Width and height from a PNG file's header.
std::pair<quint32, quint32> png_size(const QByteArray& png) {
    // Each byte passes through quint8 first, because a plain char may be signed. The height 900 is
    // 0x0384; its low byte 0x84 could otherwise widen to a negative number and fill the upper bits
    // with ones.
    auto big_endian = [&](int at) {
        return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
               (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
    };
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width is at offset 16 and the height at 20. Both end within the first 24 bytes.
    // Anything shorter or without the signature gives 0 by 0, which no chart is expected to have.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n")) return {0, 0};
    return {big_endian(16), big_endian(20)};
}

TEST_F(ExampleRun, GoldSilverFallsBackToDemoDataWithoutNetworkOrYfinance) {
    if (!importable(QStringLiteral("pandas, matplotlib")))
        GTEST_SKIP() << "pandas or matplotlib is not installed for the runner's Python";

    // Every web request goes to a closed local port, and a stand-in yfinance fails to import even where the
    // real one is installed, so all three sources fail at once.
    const QString shadow = m_home_dir.filePath(QStringLiteral("shadow"));
    ASSERT_TRUE(QDir().mkpath(shadow + QStringLiteral("/yfinance")));
    QFile stand_in(shadow + QStringLiteral("/yfinance/__init__.py"));
    ASSERT_TRUE(stand_in.open(QIODevice::WriteOnly));
    stand_in.write("raise ModuleNotFoundError(\"No module named 'yfinance'\")\n");
    stand_in.close();
    QProcessEnvironment changes;
    // PYTHONPATH entries are searched before the installed packages, so the package in the shadow
    // folder is found first.
    changes.insert(QStringLiteral("PYTHONPATH"), shadow);
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        changes.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9"));

    const Outcome outcome = run(write_script(example_source(gold_silver)), changes);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.errors.toStdString();
    const QStringList& out = outcome.output;

    EXPECT_EQ(out.mid(0, 4), QStringList({"Brelvik Tessellar - Gold & Silver Example",
                                          "Downloading data. Yahoo Finance is tried first; Stooq is used as "
                                          "fallback if needed.",
                                          "", "Trying source: Yahoo Finance futures..."}));
    // Once for 12 months, once for 5 years.
    EXPECT_EQ(out.count("All live sources failed. Using offline demo data so the example can still run."), 2);
    // count compares whole lines, so the two leading spaces are part of what is expected.
    EXPECT_EQ(out.count("  Failed: No module named 'yfinance'"), 4);
    EXPECT_EQ(out.count("Trying source: Stooq spot metals CSV..."), 2);
    EXPECT_EQ(out.count("Live-source errors:"), 2);
    // filter looks for the text anywhere in a line, so no source at all may be reported as having
    // worked.
    EXPECT_TRUE(out.filter(QStringLiteral("Using source:")).isEmpty()) << out.join('\n').toStdString();

    // The 12-month demo series has 365 values; the latest is the last of them.
    const qsizetype prices = out.indexOf("Latest available prices:");
    ASSERT_GE(prices, 0) << out.join('\n').toStdString();
    // Indexes start at 0, so the last of 365 values is number 364. Gold and silver share the
    // formula and differ only in base and swing.
    EXPECT_EQ(out.mid(prices + 1, 4),
              QStringList({"Gold:   US$" + dollars(demo_value(364, 365, 2300, 180)),
                           "Silver: US$" + dollars(demo_value(364, 365, 28, 4)),
                           "12-month source: Offline demo data", "5-year source:   Offline demo data"}));

    const QString folder = m_work + QStringLiteral("/gold_silver_output");
    struct CsvCase {
        const char* file;
        int count;
        double base;
        double swing;
    };
    const CsvCase csv_cases[] = {
        {"gold_12_months.csv", 365, 2300, 180},
        {"silver_12_months.csv", 365, 28, 4},
        {"gold_5_years.csv", 1825, 2300, 180},
        {"silver_5_years.csv", 1825, 28, 4},
    };
    // Collects the expected file list in the order the script prints it: the four CSV files in the
    // first loop, then the two charts in the second.
    QStringList files_created = {"Files created:"};
    for (const CsvCase& c : csv_cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.file);
        files_created.append("CSV:    " + path);
        const QStringList rows = lines_of(TestHome::read_file(path));
        // One header row comes before the data, so value i is in rows[i + 1]. The assertion stops
        // the test before a short file could be indexed past its end.
        ASSERT_EQ(rows.size(), c.count + 1);
        EXPECT_EQ(rows.first(), "Date,Close");
        // Samples the first, middle and last value: 0, 182 and 364 for 365 rows; 0, 912 and 1824
        // for 1825.
        for (int i : {0, c.count / 2, c.count - 1}) {
            const QStringList cells = rows[i + 1].split(QLatin1Char(','));
            ASSERT_EQ(cells.size(), 2) << rows[i + 1].toStdString();
            EXPECT_TRUE(QDate::fromString(cells[0], Qt::ISODate).isValid()) << cells[0].toStdString();
            EXPECT_NEAR(cells[1].toDouble(), demo_value(i, c.count, c.base, c.swing), 1e-6) << "row " << i;
        }
    }
    for (const char* chart : {"gold_silver_12_months.png", "gold_silver_5_years.png"}) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(chart);
        files_created.append("Chart:  " + path);
        // 11 by 6 inches at 150 dots per inch.
        EXPECT_EQ(png_size(TestHome::read_file(path)), std::make_pair(quint32(1650), quint32(900))) << chart;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 6);

    const qsizetype files = out.indexOf("Files created:");
    ASSERT_GE(files, 0) << out.join('\n').toStdString();
    // Compares ten lines in one go: the heading, six file lines and three closing lines.
    EXPECT_EQ(out.mid(files, files_created.size() + 3),
              files_created +
                  QStringList({"Done.", "Report created successfully.", "Output folder: " + folder}));
}

// A folder page served over HTTP on this machine, from a child Python web server.
class PageScannerRun : public ExampleRun {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_site.isValid());
        QFile page(m_site.filePath(QStringLiteral("index.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // Each anchor covers one case of the scan: a query after the file ending, title and label
        // attributes, nested markup, spaces around a target, an upper-case ending, mail and phone
        // targets, a file name inside a query, a link holding only an image, and escaped
        // characters. The anchor without href must not be listed, which leaves nine links out of
        // ten anchors.
        page.write(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Folder index</title></head><body>
<h1>Files</h1>
<p>Yearly numbers: <a href="files/report.pdf?v=2" title="Annual report">Report 2024</a> (PDF)</p>
<ul>
  <li><a href="about.html" aria-label="About the team">About <b>us</b></a> and history</li>
  <li><a href="  archive/  ">Archive</a></li>
</ul>
<a href="data/values.TXT">Values</a>
<a href="mailto:info@example.com">Write to us</a>
<a href="tel:+15550100">Call us</a>
<a href="https://example.org/start?file=a.pdf">Start page</a>
<a href="picture.png"><img src="picture.png" alt=""></a>
<a href="notes.html">Tom &lt;&amp;&gt; Jerry</a>
<a name="bottom">No target</a>
</body></html>
)");
        page.close();

        // Port 0: the server picks a free port and names it in its first line.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // -u turns off Python's output buffering; with a pipe as output, the line naming the port
        // could otherwise stay in the child's buffer.
        m_server.start(PythonRuntime::interpreter_executable(),
                       {"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", m_site.path(), "0"});
        ASSERT_TRUE(m_server.waitForStarted()) << m_server.errorString().toStdString();
        const QRegularExpression serving(QStringLiteral("Serving HTTP on 127\\.0\\.0\\.1 port (\\d+)"));
        QString banner;
        // The banner may arrive in pieces, so they are joined until the pattern matches. The loop
        // also ends when nothing arrives for 30 seconds or the server exits, and the text read so
        // far then appears in the failure message.
        while (!serving.match(banner).hasMatch() && m_server.waitForReadyRead(30000))
            banner += QString::fromUtf8(m_server.readAll());
        const QRegularExpressionMatch match = serving.match(banner);
        ASSERT_TRUE(match.hasMatch()) << banner.toStdString();
        m_base = QStringLiteral("http://127.0.0.1:%1/").arg(match.captured(1));
    }

    // Runs even when an assertion in SetUp failed. Waiting after the kill means the server is gone
    // before m_site deletes the folder it serves.
    void TearDown() override {
        m_server.kill();
        m_server.waitForFinished();
    }

    Outcome scan(const QString& page_url) {
        const QString constant = QStringLiteral("PAGE_URL = \"https://www.brelvik.com/folder_index.html\"");
        QString source = example_source(page_scanner);
        // The address is a constant in the script, so it is changed by replacing text. Were the
        // constant worded differently, the replacement would do nothing and the script would scan
        // its usual page; the count reveals that.
        EXPECT_EQ(source.count(constant), 1);
        source.replace(constant, "PAGE_URL = \"" + page_url + '"');
        QProcessEnvironment changes;
        changes.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1"));
        return run(write_script(source), changes);
    }

    QTemporaryDir m_site;
    QProcess m_server;
    QString m_base;
};

TEST_F(PageScannerRun, ListsEveryLinkAndWritesTheThreeReports) {
    if (!importable(QStringLiteral("requests, bs4, reportlab")))
        GTEST_SKIP() << "requests, bs4 or reportlab is not installed for the runner's Python";

    const QString page_url = m_base + QStringLiteral("index.html");
    const Outcome outcome = scan(page_url);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.errors.toStdString();

    struct Link {
        QString text;
        QString type;
        QString url;
        QString nearby;
    };
    // Types are judged by the path, ignoring case: values.TXT is text and report.pdf?v=2 is a PDF,
    // but start?file=a.pdf is a plain link. Nearby text comes from the enclosing paragraph or list
    // item, followed by the title or label; links directly in the body have none.
    const QList<Link> links = {
        {"Report 2024", "PDF", m_base + "files/report.pdf?v=2",
         "Yearly numbers: Report 2024 (PDF) | Title: Annual report"},
        {"About us", "HTML / Web page", m_base + "about.html",
         "About us and history | Label: About the team"},
        {"Archive", "HTML / Web page", m_base + "archive/", "Archive"},
        {"Values", "Data / Text", m_base + "data/values.TXT", ""},
        {"Write to us", "Email", "mailto:info@example.com", ""},
        {"Call us", "Phone", "tel:+15550100", ""},
        {"Start page", "Link", "https://example.org/start?file=a.pdf", ""},
        {"[No visible text]", "Link", m_base + "picture.png", ""},
        {"Tom <&> Jerry", "HTML / Web page", m_base + "notes.html", ""},
    };

    QStringList printed = {"Simple Page Scanner source: " + page_url, "Links found: 9", ""};
    QStringList listed;
    // Builds the console lines and the text report from one table. A link takes four report lines,
    // or five with nearby text, counting the blank line that closes its entry.
    for (qsizetype n = 0; n < links.size(); ++n) {
        const Link& link = links[n];
        printed.append(QStringLiteral("[%1] %2 -> %3").arg(link.type, link.text, link.url));
        listed += {QStringLiteral("%1. %2").arg(n + 1).arg(link.text), "   Type: " + link.type,
                   "   URL:  " + link.url};
        if (!link.nearby.isEmpty()) listed.append("   Nearby: " + link.nearby);
        listed.append(QString());
    }
    EXPECT_EQ(outcome.output.mid(0, printed.size()), printed);

    const QString folder = m_work + QStringLiteral("/simple_page_scanner_output");
    const QStringList stamps = stamped(folder, QStringLiteral("simple_page_scanner_(\\d{8}_\\d{6})\\.txt"));
    ASSERT_EQ(stamps.size(), 1) << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
    const QString base_name = folder + QStringLiteral("/simple_page_scanner_") + stamps[0];

    const QStringList text = lines_of(TestHome::read_file(base_name + ".txt"));
    ASSERT_GE(text.size(), 5);
    EXPECT_EQ(text.mid(0, 2), QStringList({"Simple Page Scanner report", "Source: " + page_url}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Scanned: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(text[2])
                    .hasMatch())
        << text[2].toStdString();
    EXPECT_EQ(text.mid(3, 2), QStringList({QString(80, QLatin1Char('=')), QString()}));
    // The list begins after five header lines. The blank line after the last link is expected too,
    // as lines_of drops only the piece behind the final newline.
    EXPECT_EQ(text.mid(5), listed);

    const QString page = QString::fromUtf8(TestHome::read_file(base_name + ".html"));
    EXPECT_TRUE(page.contains("<title>Brelvik - Simple Page Scanner</title>"));
    EXPECT_TRUE(page.contains(QStringLiteral("Brelvik — Simple Page Scanner")));
    EXPECT_TRUE(page.contains("Links found: 9"));
    // The link text was decoded when the page was read, so it must be escaped again for the HTML
    // report; the raw form may not appear.
    EXPECT_TRUE(page.contains("Tom &lt;&amp;&gt; Jerry"));
    EXPECT_FALSE(page.contains("Tom <&> Jerry"));
    EXPECT_TRUE(page.contains("href=\"" + m_base + "files/report.pdf?v=2\""));

    EXPECT_TRUE(TestHome::read_file(base_name + ".pdf").startsWith("%PDF"));

    const QStringList summary = {"Page scanner completed successfully.", "Output folder: " + folder,
                                 " - " + base_name + ".txt", " - " + base_name + ".html",
                                 " - " + base_name + ".pdf"};
    EXPECT_EQ(outcome.output.mid(printed.size(), summary.size()), summary);
}

TEST_F(PageScannerRun, StopsOnAnHttpErrorWithoutWritingReports) {
    if (!importable(QStringLiteral("requests, bs4, reportlab")))
        GTEST_SKIP() << "requests, bs4 or reportlab is not installed for the runner's Python";

    // The server runs but has no such page, so this is an HTTP status error and not a failed
    // connection. The message is found in standard error, and the output folder must not even have
    // been created.
    const Outcome outcome = scan(m_base + QStringLiteral("missing.html"));
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_TRUE(outcome.errors.contains(QStringLiteral("404 Client Error"))) << outcome.errors.toStdString();
    EXPECT_FALSE(QDir(m_work + QStringLiteral("/simple_page_scanner_output")).exists());
}

} // namespace
