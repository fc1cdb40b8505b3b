/*
 * Builds the window that explains a code error, and later adds a suggested fix to it.
 * open_ai_error_panel lays out heading, summary, a hidden row for the fix, advice and buttons,
 * then shows the window. show_ai_error_panel_fix can be called on that window again and again,
 * each call replacing the previous fix. The two functions share no variables: the second finds the
 * row and its label by the object names the first gave them, so these names must match.
 */
#include "ai_tools/ai_error_panel.h"

#include "ui/panel_window.h"
#include "ui/widget_factory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int panel_width = 820;
constexpr int panel_height = 500;
// Fits between the panel's side margins: 820 less 22 on each side leaves 776, so a wrapped label
// has 16 to spare.
constexpr int text_width = 760;

QLabel* wrapped_label(const QString& text, const QFont& font, const QString& colour, QWidget* parent) {
    QLabel* label = panel_label(text, font, colour, parent);
    label->setWordWrap(true);
    label->setMaximumWidth(text_width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// "&" would mark a keyboard mnemonic; the labels show it as written.
QString shown_as_written(const QString& text) {
    // Works on a copy, since replace() changes the string in place. "Copy Project & Error Report"
    // gets a doubled ampersand, which the button draws as one.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QPushButton* panel_button(const QString& text, QWidget* parent, const std::function<void()>& action) {
    auto* button = new QPushButton(shown_as_written(text), parent);
    button->setFont(ui_font(10));
    // With `parent` as the context, the connection ends when the parent is destroyed. The action
    // is copied into the handler, and an empty one is skipped because calling an empty
    // std::function throws.
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action) action();
    });
    return button;
}

} // namespace

QWidget* open_ai_error_panel(QWidget* main_window, const AiErrorPanelContent& content,
                             AiErrorPanelActions actions) {
    QWidget* panel = make_panel_window(main_window, QStringLiteral("ai_error_panel"),
                                       QStringLiteral("Code Error Assistance"), QStringLiteral("#fde2e7"),
                                       panel_width, panel_height);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(22, 18, 22, 18);
    // No automatic spacing: the vertical gaps are the ones added by hand below.
    layout->setSpacing(0);
    QLabel* heading = panel_label(content.title, ui_font(16, true), QStringLiteral("#7f1d1d"), panel);
    heading->setObjectName(QStringLiteral("ai_error_heading"));
    layout->addWidget(heading);
    layout->addSpacing(12);
    QLabel* summary = wrapped_label(QStringLiteral("File: %1\nLine: %2    Column: %3\nProblem: %4")
                                        .arg(content.file)
                                        .arg(content.line)
                                        .arg(content.column)
                                        .arg(content.message),
                                    code_font(10), QStringLiteral("#111827"), panel);
    summary->setObjectName(QStringLiteral("ai_error_summary"));
    layout->addWidget(summary);
    layout->addSpacing(8);

    // The fix, when one is known, is what the user wants first: it stands above the advice.
    auto* fix_row = new QWidget(panel);
    // show_ai_error_panel_fix looks this name up, and the label's below; if either is changed only
    // here, that function returns without showing the fix.
    fix_row->setObjectName(QStringLiteral("ai_error_fix_row"));
    auto* fix_layout = new QHBoxLayout(fix_row);
    // The gap under the fix is a margin of the row itself, so it disappears with the row while
    // there is no fix.
    fix_layout->setContentsMargins(0, 0, 0, 10);
    fix_layout->setSpacing(10);
    QLabel* fix_text = wrapped_label(QString(), ui_font(10, true), QStringLiteral("#111827"), fix_row);
    fix_text->setObjectName(QStringLiteral("ai_error_fix_text"));
    fix_text->setMaximumWidth(QWIDGETSIZE_MAX); // beside the button it takes what the row leaves
    fix_layout->addWidget(fix_text, 1);
    fix_row->hide();
    layout->addWidget(fix_row);
    QLabel* advice = wrapped_label(content.advice, ui_font(10), QStringLiteral("#1f2937"), panel);
    advice->setObjectName(QStringLiteral("ai_error_advice"));
    layout->addWidget(advice);
    layout->addSpacing(14);

    auto* copy_row = new QHBoxLayout;
    copy_row->setSpacing(4);
    QPushButton* copy_project =
        panel_button(QStringLiteral("Copy Project & Error Report"), panel, actions.copy_project_and_error);
    copy_project->setFont(ui_font(10, true));
    apply_button_colours(copy_project, QStringLiteral("#1d4ed8"), QStringLiteral("white"), {});
    copy_row->addWidget(copy_project);
    copy_row->addWidget(panel_button(QStringLiteral("Copy Error Only"), panel, actions.copy_error_only));
    copy_row->addWidget(panel_button(QStringLiteral("Copy Selected Code & Error"), panel,
                                     actions.copy_selected_code_and_error));
    copy_row->addWidget(panel_button(QStringLiteral("Go to Error Line"), panel, actions.go_to_error_line));
    copy_row->addStretch();
    layout->addSpacing(6);
    layout->addLayout(copy_row);
    layout->addSpacing(6);

    auto* close_row = new QHBoxLayout;
    // Without a provider there is no button to open one; the stretch still keeps Close Message at
    // the right.
    if (!content.provider.isEmpty())
        close_row->addWidget(
            panel_button(QStringLiteral("Open ") + content.provider, panel, actions.open_provider));
    close_row->addStretch();
    close_row->addWidget(panel_button(QStringLiteral("Close Message"), panel, actions.close_message));
    layout->addLayout(close_row);
    // Takes up the spare height, so the contents stay together at the top.
    layout->addStretch();
    panel->show();
    return panel;
}

// `panel` must be null or still alive. Null, or a widget without the fix row, is ignored.
void show_ai_error_panel_fix(QWidget* panel, const AiErrorPanelFix& fix) {
    if (!panel) return;
    auto* row = panel->findChild<QWidget*>(QStringLiteral("ai_error_fix_row"));
    auto* text = panel->findChild<QLabel*>(QStringLiteral("ai_error_fix_text"));
    if (!row || !text) return;
    text->setText(fix.text);
    // The button exists only while there is a fix to take: without one the panel has its usual buttons.
    delete row->findChild<QPushButton*>(QStringLiteral("ai_error_fix_button"));
    // The old button is already deleted, so at most one stands in the row. With an empty caption
    // the fix is text alone.
    if (!fix.button.isEmpty()) {
        QPushButton* button = panel_button(fix.button, row, fix.action);
        button->setObjectName(QStringLiteral("ai_error_fix_button"));
        button->setFont(ui_font(10, true));
        apply_button_colours(button, QStringLiteral("#15803d"), QStringLiteral("white"), {});
        // The cast relies on open_ai_error_panel having given the row a QHBoxLayout. Index 0 puts
        // the button left of the text; its stretch of 0 against the label's 1 leaves the spare
        // width to the text.
        static_cast<QHBoxLayout*>(row->layout())->insertWidget(0, button, 0, Qt::AlignTop);
        button->show(); // at once, not when the layout gets round to it
    }
    // Either part is enough to show the row; a fix with neither hides it again, which is how an
    // earlier fix is taken back.
    row->setVisible(!fix.text.isEmpty() || !fix.button.isEmpty());
}
