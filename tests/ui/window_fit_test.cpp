#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "shell/workbench_controller.h"
#include "ui/eliding_label.h"
#include "ui/main_window_views.h"
#include "ui/overflow_row.h"
#include "ui/qt_dialogs.h"
#include "ui/window_geometry.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

struct WindowSize {
    const char* name;
    QSize size;
};

// The window as the size rule opens it on the common screens, and at its minimum.
const WindowSize WINDOW_SIZES[] = {
    {"1280x1024 screen", initial_window_geometry({1280, 1024}).size()},
    {"1366x768 screen", initial_window_geometry({1366, 768}).size()},
    {"1920x1080 screen", initial_window_geometry({1920, 1080}).size()},
    {"minimum size", MAIN_WINDOW_MINIMUM_SIZE},
};

void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QList<QWidget*> shown_children(const QWidget* row) {
    QList<QWidget*> controls;
    for (QWidget* child : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) controls.append(child);
    return controls;
}

// Every control the user works with in the rows above and below the editor, as now shown.
QList<QWidget*> row_controls(const MainWindowViews& v) {
    QList<QWidget*> controls = {v.brand_label,      v.project_label,      v.rename_header_button,
                                v.location_button,  v.ai_source_label,    v.test_program_button,
                                v.build_exe_button, v.zip_package_button, v.workflow_status_label,
                                v.status_bar,       v.editor_stats_label};
    controls << shown_children(v.button_frame) << shown_children(v.console_header);
    if (v.find_replace_row->isVisible()) controls << shown_children(v.find_replace_row);
    return controls;
}

void expect_all_in_view(const MainWindowViews& v) {
    const QList<QWidget*> controls = row_controls(v);
    for (const QWidget* control : controls)
        expect_in_view(control);
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(in_window(controls[i]).intersects(in_window(controls[j])))
                << describe(controls[i]).toStdString() << " overlaps " << describe(controls[j]).toStdString();
}

// Shows an error box naming `path` and checks it while it is open.
void expect_message_box_in_view(QtDialogs& dialogs, const QString& path) {
    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        settle();
        expect_window_in_view(box);
        checked = true;
        box->close();
    });
    poll.start();
    dialogs.show_error("Rename Project", "A file with that name already exists:\n\n" + path);
    EXPECT_TRUE(checked);
}

struct FitFixture : WindowFixture {
    void open_at(const QSize& size) {
        start();
        window().resize(size);
        settle();
        ASSERT_EQ(window().size(), size);
    }
    OverflowRow* toolbar() { return static_cast<OverflowRow*>(views().button_frame); }
    OverflowRow* console_strip() { return static_cast<OverflowRow*>(views().console_header); }
};

} // namespace

TEST(WindowFit, EveryControlInViewAtEachSize) {
    for (const WindowSize& window_size : WINDOW_SIZES) {
        SCOPED_TRACE(window_size.name);
        FitFixture f;
        f.open_at(window_size.size);
        const bool roomy = window_size.size != MAIN_WINDOW_MINIMUM_SIZE;
        {
            SCOPED_TRACE("as started");
            expect_all_in_view(f.views());
            ASSERT_TRUE(f.views().editor_watermark->isVisible());
            expect_in_view(f.views().editor_watermark);
            if (roomy) {
                EXPECT_TRUE(f.toolbar()->given_way().isEmpty());
                EXPECT_TRUE(f.console_strip()->given_way().isEmpty());
            }
        }
        {
            SCOPED_TRACE("find row shown");
            f.app->controller().find.focus_find_box();
            f.views().find_status_label->setText("Replaced last match. No matches remain.");
            settle();
            expect_all_in_view(f.views());
            f.app->controller().find.clear_find();
            f.views().find_replace_row->hide();
        }
        {
            SCOPED_TRACE("night theme");
            f.run("toggle_theme");
            settle();
            expect_all_in_view(f.views());
        }
        // The longest captions of a test run and a build, and the longest of all, which may send a
        // command to the "»" menu on a narrow window but never the timer.
        for (const char* caption : {"Running script", "Building EXE", "Creating portable ZIP"}) {
            SCOPED_TRACE(caption);
            const bool longest = QLatin1String(caption) == QLatin1String("Creating portable ZIP");
            f.app->controller().timer.start_build_timer(caption);
            settle();
            expect_all_in_view(f.views());
            EXPECT_TRUE(f.views().build_timer_label->isVisible());
            EXPECT_TRUE(f.views().build_timer_title_label->isVisible());
            if (roomy && !longest) {
                EXPECT_TRUE(f.console_strip()->given_way().isEmpty());
            }
            f.app->controller().timer.reset_operation_timer();
        }
    }
}

// At the minimum width the commands that leave the toolbar and the console strip are on their "»"
// menus: a plain command clicks its button, a drop-down brings its own menu.
TEST(WindowFit, CommandsThatLeaveARowAreOnItsOverflowMenu) {
    FitFixture f;
    f.open_at(MAIN_WINDOW_MINIMUM_SIZE);
    for (OverflowRow* row : {f.toolbar(), f.console_strip()}) {
        SCOPED_TRACE(row->objectName().toStdString());
        const QList<QWidget*> gone = row->given_way();
        ASSERT_FALSE(gone.isEmpty());
        EXPECT_TRUE(row->overflow_button()->isVisible());
        expect_in_view(row->overflow_button());
        QMenu* menu = row->overflow_button()->menu();
        Q_EMIT menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), gone.size());
        for (qsizetype i = 0; i < gone.size(); ++i) {
            auto* button = qobject_cast<QPushButton*>(gone[i]);
            ASSERT_TRUE(button);
            EXPECT_FALSE(button->isVisible());
            QAction* entry = menu->actions()[i];
            QString label = button->text();
            EXPECT_EQ(entry->text(), label.remove(" ▼"));
            if (button->menu()) {
                EXPECT_EQ(entry->menu(), button->menu());
                continue;
            }
            QSignalSpy clicked(button, &QPushButton::clicked);
            if (button->objectName() == "toggle_theme_button") {
                entry->trigger();
                EXPECT_EQ(f.workbench().current_theme, "night");
            }
            if (clicked.isEmpty()) entry->trigger();
            EXPECT_EQ(clicked.size(), 1) << button->text().toStdString();
        }
    }
    // Every toolbar command: on the row or on its menu.
    EXPECT_EQ(f.toolbar()->given_way().size() + shown_children(f.toolbar()).size() - 1, 14);

    // Widened again, every control comes back and the "»" goes.
    f.window().resize(initial_window_geometry({1920, 1080}).size());
    settle();
    for (OverflowRow* row : {f.toolbar(), f.console_strip()}) {
        EXPECT_TRUE(row->given_way().isEmpty());
        EXPECT_FALSE(row->overflow_button()->isVisible());
    }
    EXPECT_TRUE(f.window().commands().button("toggle_theme")->isVisible());
}

// A long project path keeps its start and its file name; the whole text is the tooltip and the name a
// screen reader reads.
TEST(WindowFit, HeaderTextsElideInTheMiddle) {
    FitFixture f;
    f.open_at(MAIN_WINDOW_MINIMUM_SIZE);
    auto* project = static_cast<ElidingLabel*>(f.views().project_label);
    const QString whole = "Project: report_builder   |   Location: /home/someone/" +
                          QString("very_long_folder/").repeated(12) + "report_builder.py";
    project->setText(whole);
    settle();
    const QString shown = project->shown_text();
    EXPECT_NE(shown, whole);
    EXPECT_TRUE(shown.startsWith("Project: report_bu")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("report_builder.py")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(project->text(), whole);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(project)->text(QAccessible::Name), whole);

    QHelpEvent hover(QEvent::ToolTip, project->rect().center(),
                     project->mapToGlobal(project->rect().center()));
    QCoreApplication::sendEvent(project, &hover);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
    expect_all_in_view(f.views());

    // A source name of any length leaves the buttons in view.
    f.views().ai_source_label->setText("AI Source: " + QString("A very long assistant name ").repeated(6));
    settle();
    expect_all_in_view(f.views());
}

// A message naming a long path without spaces wraps inside its box on the smallest window: a line may
// break after each "/".
TEST(WindowFit, MessageBoxesWithLongPathsFit) {
    QWidget owner;
    owner.resize(MAIN_WINDOW_MINIMUM_SIZE);
    owner.show();
    QtDialogs dialogs;
    dialogs.set_owner(&owner);
    expect_message_box_in_view(
        dialogs, "/home/someone/" + QString("a_rather_long_folder_name/").repeated(10) + "project.py");
}
