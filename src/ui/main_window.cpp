/*
 * Assembles the main window in stages and then divides its height between editor and console.
 * build_dashboard() lets the row builders fill m_views and only then wraps those widgets in the
 * feature views, so the accessors that dereference these need it to have run. The first show sets
 * the pane sizes, while an event filter on the central widget refits the editor's minimum as the
 * window or its rows change. A close request goes to a handler, which agrees by calling
 * close_for_good(), either before it returns or later.
 */
#include "ui/main_window.h"

#include "ui/code_editor.h"
#include "ui/console_view.h"
#include "ui/context_menus.h"
#include "ui/editor_document.h"
#include "ui/editor_pane_view.h"
#include "ui/find_bar.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_views.h"
#include "ui/project_header.h"
#include "ui/status_line.h"
#include "ui/timer_view.h"
#include "ui/tooltips.h"
#include "ui/window_geometry.h"
#include "ui/workflow_cards.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

// m_views is a reference into the object that m_owned_views holds, so m_owned_views has to stay
// declared before it in the class: members are initialised in declaration order, whatever the
// order written here.
MainWindow::MainWindow(AiMenuNames ai_menu_names, OsFamily os, QWidget* parent)
    : QMainWindow(parent), m_owned_views(std::make_unique<MainWindowViews>()), m_views(*m_owned_views),
      m_ai_menu_names(std::move(ai_menu_names)), m_os(os), m_editor_minimum(editor_pane_minimum_height(os)) {
    setObjectName(QStringLiteral("root"));
    setMinimumSize(MAIN_WINDOW_MINIMUM_SIZE);
}

// Defaulted here and not in the header, because the unique_ptr members need their types complete
// to delete them and the header only forward-declares those types.
MainWindow::~MainWindow() = default;

void MainWindow::build_menu_bar() {
    ::build_menu_bar(menuBar(), m_commands, m_ai_menu_names, m_os);
}

void MainWindow::build_dashboard(const QString& assets_dir) {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_header_bar(m_views, m_commands));
    column->addWidget(build_toolbar_row(m_views, m_commands, m_ai_menu_names));
    column->addWidget(build_find_replace_row(m_views, m_commands));
    // The row starts hidden and FindBar::open() shows it. While hidden it takes no height from the
    // panes.
    m_views.find_replace_row->hide();
    column->addWidget(build_workflow_cards(m_views, m_commands, m_os));
    column->addWidget(build_workflow_status_line(m_views));
    column->addWidget(build_status_bar(m_views));

    auto* pane_holder = new QWidget(central);
    auto* pane_layout = new QVBoxLayout(pane_holder);
    pane_layout->setContentsMargins(10, 4, 10, 4);
    m_views.main_pane = new QSplitter(Qt::Vertical, pane_holder);
    m_views.main_pane->setObjectName(QStringLiteral("main_pane"));
    m_views.main_pane->setHandleWidth(8);
    // Neither pane can be dragged down to nothing; each stops at its minimum height.
    m_views.main_pane->setChildrenCollapsible(false);
    m_views.main_pane->addWidget(build_editor_pane(m_views));
    m_views.main_pane->addWidget(build_console_pane(m_views, m_commands, assets_dir));
    // Only the editor has a stretch factor, so extra window height goes to it and the console
    // keeps the height it was given.
    m_views.main_pane->setStretchFactor(0, 1);
    m_views.main_pane->setStretchFactor(1, 0);
    m_views.editor_frame->setMinimumHeight(m_editor_minimum);
    connect(m_views.main_pane, &QSplitter::splitterMoved, this,
            [this] { Q_EMIT console_height_chosen(m_views.main_pane->sizes().value(1)); });
    pane_layout->addWidget(m_views.main_pane);
    column->addWidget(pane_holder, 1);
    setCentralWidget(central);
    // The filter goes on after setCentralWidget(), as eventFilter() compares the watched object
    // with centralWidget().
    central->installEventFilter(this);
    // This has to follow the row builders above, since the feature views are handed the widget
    // pointers those builders store in m_views.
    make_feature_views();
    attach_context_menus(m_views, m_commands);
}

std::unique_ptr<Tooltips> MainWindow::make_tooltips(const SettingsValue& settings,
                                                    const bool& operation_running) {
    return std::make_unique<Tooltips>(settings, operation_running, m_views.status_bar);
}

void MainWindow::attach_control_help(Tooltips& tooltips) {
    ::attach_control_help(tooltips, m_views, m_os);
}

void MainWindow::apply_late_tooltip_texts(Tooltips& tooltips) {
    ::apply_late_tooltip_texts(tooltips, m_views, m_os);
}

void MainWindow::make_feature_views() {
    m_console = new ConsoleView(m_views.console_frame, m_views.output_area,
                                ConsoleView::RunControls{m_views.script_input, m_views.send_input_button,
                                                         m_views.end_input_button, m_views.stop_script_button,
                                                         m_views.open_run_output_button},
                                m_views.text_area);
    m_status_line = std::make_unique<StatusLine>(m_views.status_bar, m_views.problem_count_label);
    m_document = new EditorDocument(m_views.text_area);
    m_editor_pane = new EditorPaneView(m_views.text_area, m_views.editor_stats_label,
                                       m_views.editor_watermark, m_views.output_area);
    m_find_bar = new FindBar(m_views.find_replace_row, m_views.find_entry, m_views.replace_entry,
                             m_views.find_status_label, m_views.text_area);
    m_workflow_cards = std::make_unique<WorkflowCards>(
        std::array{m_views.test_program_button, m_views.build_exe_button, m_views.zip_package_button},
        m_views.workflow_status_label);
    m_timer_view = new TimerView(m_views.build_timer_title_label, m_views.build_timer_label,
                                 m_views.cancel_operation_button);
    m_project_header = std::make_unique<ProjectHeader>(m_views.project_label, m_views.ai_source_label, this);
}

// The two submenus are found by object name, so build_menu_bar() must have run, or the lookups
// give null. "recent_menu" is set by hand in the File menu, while "examples_menu" is derived from
// the title "Examples"; changing that title breaks the lookup.
FilledMenus MainWindow::filled_menus() const {
    return {m_views.open_menu, findChild<QMenu*>(QStringLiteral("recent_menu")),
            menuBar()->findChild<QMenu*>(QStringLiteral("examples_menu"))};
}

// The flag is set before close(), because close() runs closeEvent() before it returns and that
// accepts without asking only when the flag is set.
void MainWindow::close_for_good() {
    m_closing_for_good = true;
    // Inside a close request the pending close event is accepted instead: Qt ignores a nested close().
    if (!m_answering_close_request) close();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows, as after hiding the window, must not undo the division the user has made since.
    if (m_pane_shared) return;
    m_pane_shared = true;
    share_main_pane();
}

// The console starts eleven lines high, or as the user last left it; the editor takes the rest.
void MainWindow::share_main_pane() {
    QPlainTextEdit* output = m_views.output_area;
    // With a line spacing of 16, a document margin of 4 and a frame of 1 this is 176 + 8 + 2 = 186
    // pixels.
    const int output_height = output->fontMetrics().lineSpacing() * 11 +
                              2 * qCeil(output->document()->documentMargin()) + 2 * output->frameWidth();
    // Swaps the output area's own hint for the eleven-line height and keeps the rest of the
    // console pane: a layout hint of 300 with an output hint of 192 gives 300 - 192 + 186 = 294.
    const int wanted =
        m_views.console_frame->layout()->sizeHint().height() - output->sizeHint().height() + output_height;
    // The sizes leave out the splitter handle, so their sum is what the two panes can share. If
    // they hold 400 and 200 and the console is to have 294, the editor gets 306.
    const QList<int> sizes = m_views.main_pane->sizes();
    const int panes = sizes.value(0) + sizes.value(1);
    const int console =
        initial_console_height(panes, m_views.editor_frame->minimumHeight(),
                               m_views.console_frame->minimumHeight(), wanted, m_console_height_to_restore);
    m_views.main_pane->setSizes({panes - console, console});
}

// A LayoutRequest reaches the central widget when a row is shown, hidden or changes its hint,
// which alters the room for the panes without any resize. The event is only observed here and
// still goes on to its usual handling.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fit_editor_minimum();
    return QMainWindow::eventFilter(watched, event);
}

// In the smallest windows, with the find row shown, the rows above the panes leave them less than
// both minimums: the editor then gives way, so that the console and its controls stay whole.
void MainWindow::fit_editor_minimum() {
    const QWidget* central = centralWidget();
    const QWidget* pane_holder = m_views.main_pane->parentWidget();
    const QLayout* column = central->layout();
    int rows_height = 0;
    for (int i = 0; i < column->count(); ++i) {
        const QLayoutItem* row = column->itemAt(i);
        // A hidden row's item counts as empty and costs no height; the pane holder is left out
        // because its share is what is being worked out.
        if (row->widget() == pane_holder || row->isEmpty()) continue;
        // Rows that wrap need their height at the present width, since their plain hint may assume
        // another width.
        rows_height +=
            row->hasHeightForWidth() ? row->heightForWidth(central->width()) : row->sizeHint().height();
    }
    const QMargins margins = pane_holder->layout()->contentsMargins();
    const int panes =
        central->height() - rows_height - margins.top() - margins.bottom() - m_views.main_pane->handleWidth();
    // With an editor minimum of 200 and a console minimum of 150, 500 pixels for the panes give
    // 200, 300 give 150, and 220 would give 70 but stop at the floor of 100.
    const int editor =
        std::clamp(panes - m_views.console_frame->minimumHeight(), m_editor_minimum / 2, m_editor_minimum);
    // Only a changed value is written, since this runs on layout events and a new minimum brings
    // about another one.
    if (m_views.editor_frame->minimumHeight() != editor) m_views.editor_frame->setMinimumHeight(editor);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closing_for_good || !m_close_request) {
        event->accept();
        return;
    }
    // The close request asks its questions first; it calls close_for_good() when the answer is yes.
    m_answering_close_request = true;
    // A handler that calls close_for_good() before returning sets the flag read below, and this
    // event is accepted. If it returns without doing so the event is refused, and a later
    // close_for_good() starts a close of its own.
    m_close_request();
    m_answering_close_request = false;
    event->setAccepted(m_closing_for_good);
}
