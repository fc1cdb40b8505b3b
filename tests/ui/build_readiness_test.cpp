/*
 * Checks the readiness controller over a real window: its report window, the gate in front of a
 * build, the tool probes and the export. The fixture passes itself to the controller as its
 * package tools, so scans and installs are answered from lists and counted instead of run. The
 * calls that show the window return once it is closed, so a WhenWindowShows watcher must exist
 * before the call; its timer fires inside it, reads the window and presses a button. Answers to
 * file dialogs are queued beforehand in the same way.
 */
#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "app/workbench.h"
#include "packages/missing_packages.h"
#include "packaging/build_readiness.h"
#include "shell/workbench_controller.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The real window and a readiness controller over it. By default nothing is on PATH and no project
// is open, so a report fails; ready() puts the stand-in tools on PATH and saves a project.
// The package tools as the readiness check meets them: scans answered from a list and installs recorded.
struct RecordedPackages : MissingPackages {
    int package_scans = 0;
    QList<QStringList> install_requests; // what each install was asked to add
    QList<QStringList> missing_answers;  // one per scan; the last one repeats

    // With {{"requests"}, {}} the first scan reports requests and the second and later ones report
    // nothing, since the last entry is read without being taken. With no answers set, nothing is
    // missing.
    QStringList missing_packages() override {
        ++package_scans;
        if (missing_answers.isEmpty()) return QStringList();
        return missing_answers.size() > 1 ? missing_answers.takeFirst() : missing_answers.first();
    }
    // Reports success without installing anything, so tests judge an install by the request
    // recorded here. An empty list is recorded as well, which tells "asked with no extras" from
    // "not asked".
    bool install_missing_dependencies(const QStringList& also) override {
        install_requests.append(also);
        return true;
    }
};

// The controller holds a reference to this object as its package tools. Being a member, it is
// destroyed before both bases, so the tools and the window outlive it.
struct ReadinessFixture : WindowFixture, RecordedPackages {
    std::unique_ptr<BuildReadiness> readiness;

    // The search path and system family are set before start(), so the window comes up with them
    // already in place. Leaving out `os` keeps the family the test home already has.
    explicit ReadinessFixture(bool ready = false, std::optional<OsFamily> os = std::nullopt) {
        if (ready) home.set_search_path(fixtures_dir() + QStringLiteral("/toolchain/bin"));
        if (os) home.set_os_family(*os);
        start();
        WorkbenchController& controller = app->controller();
        // Built after start(), because the window, console and controllers it refers to are taken
        // from the running application.
        readiness = std::make_unique<BuildReadiness>(workbench(), window(), window().console(),
                                                     controller.themes, controller.files, *this);
        if (ready) workbench().current_file = home.write_file(QStringLiteral("project/app.py"), "print(1)\n");
    }

    // Returned as a "#rrggbb" name, so it can be compared with the colour text kept in the
    // settings.
    QString console_colour() const {
        return app->window().views().output_area->palette().color(QPalette::Base).name();
    }
};

// Searches the top-level widgets because the tests have no pointer to a window opened inside the
// controller. The visibility test matters: a closed window may still exist as an object until it
// is deleted.
QDialog* shown_readiness_window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("build_readiness_window") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

// Calls `act` with the Build Readiness window once it shows; the report is collected first, behind
// a busy box, so the window comes some time after the call that opens it. Watches until destroyed.
class WhenWindowShows final {
  public:
    explicit WhenWindowShows(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QDialog* window = shown_readiness_window();
            if (!window) return;
            // Stopped before acting, since the clicks in `m_act` can run the event loop; a further
            // tick would find the same window and act on it twice. For the same reason a watcher
            // serves one window only.
            m_poll.stop();
            m_act(window);
        });
        m_poll.start();
    }

  private:
    // Owned by value, so leaving the test's scope ends the polling. The callback may therefore
    // refer to the test's locals, provided they are declared before the watcher.
    QTimer m_poll;
    std::function<void(QDialog*)> m_act;
};

// The window's buttons from left to right.
QList<QPushButton*> buttons_in_order(QDialog* window) {
    // Children are found in the order of the object tree, which need not be the order on screen,
    // so they are sorted by position. mapTo() brings buttons with different parents into the
    // window's coordinates, where their x values can be compared.
    QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [window](QPushButton* a, QPushButton* b) {
        return a->mapTo(window, QPoint()).x() < b->mapTo(window, QPoint()).x();
    });
    return buttons;
}

QStringList texts(const QList<QPushButton*>& buttons) {
    QStringList result;
    for (QPushButton* button : buttons)
        result.append(button->text());
    return result;
}

// Gives null when no button has the text, which tests also use to prove that a button is not
// offered.
QPushButton* button_named(QDialog* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// Presses the named button, or closes the window through its title bar when no name is given.
void answer(QDialog* window, const QString& press) {
    if (press.isEmpty())
        window->close();
    else
        QTest::mouseClick(button_named(window, press), Qt::LeftButton);
}

// On this system; Inno Setup's website is offered on Windows only.
const QStringList left_group = {"Export Report", "Install Missing Packages"};

// Closing through the title bar gives no explicit answer, so the result follows the report:
// proceed is true for the ready row and false for the failed ones. Close is an explicit no even
// when everything is ready. Requiring readiness takes away Continue Anyway after a failure and
// changes no button when the report passes.
TEST(BuildReadiness, WindowButtonsAndAnswer) {
    const struct {
        const char* name;
        bool ready;
        bool require_ready;
        QStringList buttons;
        QString press; // empty: closed through the title bar
        bool proceed;
    } cases[] = {
        {"ready, Continue", true, false, left_group + QStringList{"Continue", "Close"}, "Continue", true},
        {"ready, Close", true, false, left_group + QStringList{"Continue", "Close"}, "Close", false},
        {"ready, title bar", true, true, left_group + QStringList{"Continue", "Close"}, "", true},
        {"failed, Continue Anyway", false, false, left_group + QStringList{"Continue Anyway", "Close"},
         "Continue Anyway", true},
        {"failed, title bar", false, false, left_group + QStringList{"Continue Anyway", "Close"}, "", false},
        {"failed and required, Close", false, true, left_group + QStringList{"Close"}, "Close", false},
        {"failed and required, title bar", false, true, left_group + QStringList{"Close"}, "", false},
    };
    for (const auto& c : cases) {
        ReadinessFixture f(c.ready);
        QStringList shown;
        // The watcher comes before the call below, which does not return until the window has been
        // answered.
        const WhenWindowShows watch([&](QDialog* window) {
            shown = texts(buttons_in_order(window));
            answer(window, c.press);
        });
        // This variable hides the helper function of the same name from here on. The lambda above
        // still calls the function, because it was written before this declaration.
        const ReadinessAnswer answer =
            f.readiness->show_build_readiness(QStringLiteral("general"), c.require_ready);
        EXPECT_EQ(shown, c.buttons) << c.name;
        EXPECT_EQ(answer.proceed, c.proceed) << c.name;
        EXPECT_EQ(answer.report.kind, "general") << c.name;
        EXPECT_EQ(answer.report.has_failed_check(), !c.ready) << c.name;
        // However it was answered, no readiness window may stay visible for the next row's watcher
        // to find.
        EXPECT_EQ(shown_readiness_window(), nullptr) << c.name;
    }
}

TEST(BuildReadiness, WindowShowsTheReport) {
    ReadinessFixture f(true);
    QString title, heading, text;
    QSize size;
    bool read_only = false;
    int right_gap = 0;
    const WhenWindowShows watch([&](QDialog* window) {
        title = window->windowTitle();
        size = window->size();
        // All label texts are joined, so the later comparison fails on a second label with text as
        // well as on a wrong heading.
        for (QLabel* label : window->findChildren<QLabel*>())
            heading += label->text();
        auto* area = window->findChild<QPlainTextEdit*>(QStringLiteral("build_readiness_text"));
        text = area ? area->toPlainText() : QString();
        read_only = area && area->isReadOnly();
        QPushButton* next = button_named(window, "Continue");
        QPushButton* close = button_named(window, "Close");
        // The gap runs from the right edge of Continue to the left edge of Close: a Continue at x
        // 600 that is 100 wide ends at 700, and a Close at 706 gives 6.
        right_gap = close->mapTo(window, QPoint()).x() - next->mapTo(window, QPoint(next->width(), 0)).x();
        expect_window_in_view(window);
        // Without this the window would stay open and the call below would not return.
        window->close();
    });
    const ReadinessAnswer answer = f.readiness->show_build_readiness(QStringLiteral("build_exe"));
    EXPECT_EQ(title, "Build Readiness");
    EXPECT_EQ(size, QSize(820, 600));
    EXPECT_EQ(heading, "Build Readiness Check");
    EXPECT_EQ(text, environment_report_text(answer.report));
    EXPECT_TRUE(read_only);
    EXPECT_EQ(right_gap, 6);
    // A "build_exe" report holds seven checks, one more than the "general" report counted in the
    // export test.
    EXPECT_EQ(answer.report.checks.size(), 7);
    EXPECT_EQ(f.package_scans, 1);
}

TEST(BuildReadiness, LeftButtonsExportInstallAndOpenTheWebsite) {
    {
        // Windows: the installer's compiler can be fetched from its publisher's site.
        ReadinessFixture f(false, OsFamily::windows);
        QStringList shown;
        const WhenWindowShows watch([&](QDialog* window) {
            shown = texts(buttons_in_order(window));
            QTest::mouseClick(button_named(window, "Open Inno Setup Website"), Qt::LeftButton);
            window->close();
        });
        f.readiness->show_build_readiness();
        // Only the three left buttons are compared, as this case is about the offer of the website
        // and not about the answers on the right.
        EXPECT_EQ(shown.mid(0, 3),
                  (QStringList{"Export Report", "Install Missing Packages", "Open Inno Setup Website"}));
        EXPECT_EQ(f.shell.opened_urls, QStringList{"https://jrsoftware.org/isinfo.php"});
    }
    ReadinessFixture f(true);
    const QString target = f.home.path() + QStringLiteral("/shown.txt");
    // Answers the save dialog that Export Report opens; it must be queued before the click.
    f.dialogs.queue(target);
    const WhenWindowShows watch([&](QDialog* window) {
        EXPECT_EQ(button_named(window, "Open Inno Setup Website"), nullptr);
        // Neither this click nor the next closes the window, so both can be made in one showing
        // and the test closes it itself.
        QTest::mouseClick(button_named(window, "Export Report"), Qt::LeftButton);
        QTest::mouseClick(button_named(window, "Install Missing Packages"), Qt::LeftButton);
        window->close();
    });
    const ReadinessAnswer answer = f.readiness->show_build_readiness();
    // The export writes the report on show, without collecting another one.
    EXPECT_EQ(QString::fromUtf8(TestHome::read_file(target)), environment_report_text(answer.report));
    EXPECT_EQ(f.package_scans, 1);
    // One request holding an empty list: the install was asked for once, with no package beyond
    // the missing ones. An empty outer list would mean it was not asked for at all.
    EXPECT_EQ(f.install_requests, QList<QStringList>{QStringList()});
    EXPECT_TRUE(f.shell.opened_urls.isEmpty());
    // The save dialog is recorded as the first box and the confirmation as the second.
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].title, "Environment Report");
    EXPECT_EQ(f.dialogs.boxes[1].text, "Report saved:\n\n" + QDir::toNativeSeparators(target));
}

// The workbench's environment answers first: the report names it, its fixes name its interpreter, and
// the window offers PyInstaller for it with the script's packages.
TEST(BuildReadiness, EnvironmentWithoutPyInstallerIsNamedAndOffered) {
    ReadinessFixture f(true); // the stand-in with PyInstaller is on PATH, yet the environment wins
    f.use_as_environment(QStringLiteral("/usr/bin/python3"));
    const QString interpreter = f.workbench().paths.app_data_dir + "/Python Environment/bin/python";
    const WhenWindowShows watch([&](QDialog* window) {
        QTest::mouseClick(button_named(window, "Install Missing Packages"), Qt::LeftButton);
        window->close();
    });
    const ReadinessAnswer answer = f.readiness->show_build_readiness(QStringLiteral("build_exe"));
    // The checks are read by position below, so the test must end here if there are fewer than
    // three.
    ASSERT_GE(answer.report.checks.size(), 3);
    const CheckRecord& python = answer.report.checks[0];
    EXPECT_EQ(python.status, "pass");
    // Only the start and end of the detail are fixed, because the minor version depends on the
    // interpreter installed on the machine.
    EXPECT_TRUE(python.detail.startsWith("Python 3.")) << python.detail.toStdString();
    EXPECT_TRUE(python.detail.endsWith(" in Tessellar's Python environment: " + interpreter))
        << python.detail.toStdString();
    EXPECT_EQ(answer.report.checks[1].fix, "Repair pip with: \"" + interpreter + "\" -m ensurepip --upgrade");
    const CheckRecord& pyinstaller = answer.report.checks[2];
    EXPECT_EQ(pyinstaller.name, "PyInstaller");
    EXPECT_EQ(pyinstaller.status, "fail");
    EXPECT_EQ(pyinstaller.fix, "Install with: \"" + interpreter + "\" -m pip install pyinstaller");
    EXPECT_TRUE(answer.report.pyinstaller_installable());
    // PyInstaller is passed as an extra because the package scan, which covers the script's
    // packages, does not report it.
    EXPECT_EQ(f.install_requests, QList<QStringList>{QStringList{"pyinstaller"}});
}

// A passing gate must leave no trace: no window, no box and no change in the console. The busy box
// may appear only while the report is being collected.
TEST(BuildReadiness, GatePassesQuietlyWhileTheWindowKeepsRunning) {
    ReadinessFixture f(true);
    f.views().output_area->setPlainText("earlier output\n");
    bool window_shown = false;
    const WhenWindowShows watch([&](QDialog* window) {
        window_shown = true;
        window->close();
    });
    // The probes run on a worker: the event loop goes on and shows the busy box meanwhile.
    bool busy_seen = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        // A sighting is kept once made, since the busy box is gone again by the time the call
        // returns. Ticks come every 5 ms so that a short showing is not missed.
        for (QWidget* widget : QApplication::topLevelWidgets())
            busy_seen = busy_seen ||
                        (widget->objectName() == QStringLiteral("busy_indicator") && widget->isVisible());
    });
    look.start();

    EXPECT_TRUE(f.readiness->build_readiness_passed(QStringLiteral("general")));
    EXPECT_TRUE(busy_seen);
    look.stop();
    // Gives a window that opens late five ticks of the watcher's 20 ms timer to be noticed before
    // its absence is checked.
    QTest::qWait(100);
    EXPECT_FALSE(window_shown);
    EXPECT_EQ(f.console_text(), "earlier output\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->objectName() == QStringLiteral("busy_indicator") && widget->isVisible());
}

// The gate decides by its own report, so it returns false even if the user presses Continue in a
// window whose newer report passes. The build then has to be started again.
TEST(BuildReadiness, GateStopsWhateverTheWindowAnswers) {
    const struct {
        const char* name;
        bool ready;
        QStringList first_scan; // packages the first report finds missing
        QString press;          // empty: the title bar
    } cases[] = {
        {"no interpreter, closed through the title bar", false, {}, ""},
        // The window's own, second report no longer fails, and Continue is pressed.
        {"fixed in the meantime, Continue", true, {"requests"}, "Continue"},
    };
    for (const auto& c : cases) {
        ReadinessFixture f(c.ready);
        // The gate's report takes the first answer and fails; the window collects a second report,
        // gets the empty answer and passes. That is why Continue is offered in this row.
        if (!c.first_scan.isEmpty()) f.missing_answers = {c.first_scan, {}};
        f.views().output_area->setPlainText("earlier output\n");
        QStringList shown;
        const WhenWindowShows watch([&](QDialog* window) {
            shown = texts(buttons_in_order(window));
            answer(window, c.press);
        });
        EXPECT_FALSE(f.readiness->build_readiness_passed(QStringLiteral("build_exe"))) << c.name;

        const QString console = f.console_text();
        EXPECT_TRUE(console.startsWith("Brelvik Tessellar - Environment & Build Readiness Report\n"))
            << c.name;
        EXPECT_TRUE(console.contains("\n[FAIL] ")) << c.name;
        // The report replaces the console's contents instead of being added below them.
        EXPECT_FALSE(console.contains("earlier output")) << c.name;
        // A missing colour setting becomes an empty string, which no colour name equals, so the
        // check fails instead of passing by accident.
        EXPECT_EQ(f.console_colour(),
                  f.workbench().settings.console_colours.value("warning_bg").value_or(QString()))
            << c.name;
        const QString log =
            QString::fromUtf8(TestHome::read_file(f.workbench().log.log_file_for(QDate::currentDate())));
        // The failed report goes into the log in full, starting on the line after the message.
        EXPECT_TRUE(log.contains(
            "] Build readiness failed\nBrelvik Tessellar - Environment & Build Readiness Report\n"))
            << c.name;
        // The gate shows the window with readiness required, so a failed report leaves only Close
        // on the right.
        const QStringList right = c.ready ? QStringList{"Continue", "Close"} : QStringList{"Close"};
        EXPECT_EQ(shown, left_group + right) << c.name;
        // Two scans belong to the gate's report and the window's own. Without an interpreter there
        // is nothing to scan with, so the count stays at zero.
        EXPECT_EQ(f.package_scans, c.ready ? 2 : 0) << c.name;
    }
}

TEST(BuildReadiness, ProbesUseTheWorkbenchPath) {
    {
        ReadinessFixture f(true);
        // The command is a list of separate arguments, so an interpreter path with spaces needs no
        // quoting.
        EXPECT_EQ(f.readiness->find_pyinstaller_command(),
                  (QStringList{fixtures_dir() + "/toolchain/bin/python3", "-m", "PyInstaller"}));
        const PyInstallerStatus status = f.readiness->pyinstaller_available();
        EXPECT_TRUE(status.available);
        EXPECT_EQ(status.detail, "6.0.0-stand-in");
    }
    {
        // Nothing is on the search path here, so each lookup has to come back empty, even if the
        // machine running the test has the tools installed.
        ReadinessFixture f;
        EXPECT_EQ(f.readiness->find_pyinstaller_command(), std::nullopt);
        EXPECT_FALSE(f.readiness->pyinstaller_available().available);
        EXPECT_EQ(f.readiness->find_inno_compiler(), std::nullopt);
    }
}

TEST(BuildReadiness, ExportCollectsAGeneralReportAndReplacesTheFile) {
    ReadinessFixture f(true);
    // The fixed clock makes two texts predictable: 2024-03-05 07:08:09 becomes 20240305_070809 in
    // the suggested name and 2024-03-05T07:08:09 in the report.
    f.home.set_clock(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    // The old file is made far longer than a report, so writing over it without cutting it off
    // would leave a tail of x characters.
    const QString target = f.home.write_file(QStringLiteral("reports/report.txt"), QByteArray(20000, 'x'));
    f.dialogs.queue(target);
    f.readiness->export_environment_report();

    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "save");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Tessellar_Environment_Report_20240305_070809.txt");
    EXPECT_EQ(f.dialogs.boxes[1].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Environment Report");
    EXPECT_EQ(f.dialogs.boxes[1].text, "Report saved:\n\n" + QDir::toNativeSeparators(target));
    const QString written = QString::fromUtf8(TestHome::read_file(target));
    EXPECT_TRUE(
        written.startsWith("Brelvik Tessellar - Environment & Build Readiness Report\n"
                           "========================================================================\n"
                           "Checked: 2024-03-05T07:08:09\n"))
        << written.toStdString();
    // Each check starts a line with its status in brackets, so counting a line break followed by
    // "[" counts the checks.
    EXPECT_EQ(written.count("\n["), 6); // a "general" report
    // Looks for eleven x in a row, a run that can only come from the old contents.
    EXPECT_FALSE(written.contains('x' + QString(10, 'x')));
    EXPECT_TRUE(written.endsWith('\n'));
}

// A report passed in is written as it stands. The values are made up, and the scan count of zero
// shows that nothing is collected again.
TEST(BuildReadiness, ExportOfAGivenReportWritesItExactly) {
    ReadinessFixture f;
    EnvironmentReport report;
    report.kind = "build_exe";
    report.checked_at = "2024-03-05T07:08:09";
    report.tessellar_version = "3.1.8";
    report.operating_system = "TestOS-1-2";
    report.checks = {{"Python 3", "fail", "No separate Python interpreter was found.", "Install Python 3."}};
    const QString target = f.home.path() + QStringLiteral("/given.txt");
    f.dialogs.queue(target);
    f.readiness->export_environment_report(report);
    EXPECT_EQ(TestHome::read_file(target), environment_report_text(report).toUtf8());
    EXPECT_EQ(f.package_scans, 0);

    // Cancelled: nothing written, no box.
    f.dialogs.boxes.clear();
    // A null path is what a cancelled save dialog returns.
    f.dialogs.queue(QString());
    f.readiness->export_environment_report(report);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "save");

    // A file that cannot be written: no box, and the program goes on.
    f.dialogs.boxes.clear();
    // The parent folders do not exist, so opening the file fails; the export must not create them.
    // The one recorded box is the save dialog itself.
    f.dialogs.queue(f.home.path() + QStringLiteral("/no/such/folder/report.txt"));
    f.readiness->export_environment_report(report);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.home.path() + QStringLiteral("/no/such/folder/report.txt")));
}

} // namespace
