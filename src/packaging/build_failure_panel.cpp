/*
 * Lays out a window with a heading, the failure text, a line of advice and a row of buttons, then
 * shows it and returns at once. The caller's three callbacks are copied into the button handlers,
 * so they outlive the call. Showing the console and retrying close the window first, while copying
 * leaves it open so the user can still read the text or retry.
 */
#include "packaging/build_failure_panel.h"

#include "ui/panel_window.h"
#include "ui/widget_factory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int panel_width = 850;
constexpr int panel_height = 520;
// The side margins of 24 leave 850 - 48 = 802 pixels inside the panel, so wrapped text at 790 fits
// without widening it.
constexpr int text_width = 790;

} // namespace

QWidget* open_build_failure_panel(QWidget* main_window, const QString& reason,
                                  BuildFailurePanelActions actions) {
    QWidget* panel =
        make_panel_window(main_window, QStringLiteral("build_failure_panel"), QStringLiteral("Build Problem"),
                          QStringLiteral("#fde2e4"), panel_width, panel_height);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(panel_label(QStringLiteral("Build was not completed"), ui_font(17, true),
                                  QStringLiteral("#7f1d1d"), panel));
    QLabel* reason_label = panel_label(reason, code_font(10), QStringLiteral("#111827"), panel);
    reason_label->setObjectName(QStringLiteral("build_failure_reason"));
    reason_label->setWordWrap(true);
    reason_label->setMaximumWidth(text_width);
    reason_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    reason_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch of 1 gives this label the spare height, which keeps the advice and the buttons
    // at the bottom.
    layout->addWidget(reason_label, 1);
    QLabel* advice =
        panel_label(QStringLiteral("You can inspect the live output, copy the complete build error for "
                                   "your AI code adviser, or retry after correcting the problem."),
                    ui_font(10), QStringLiteral("#1f2937"), panel);
    advice->setWordWrap(true);
    advice->setMaximumWidth(text_width);
    layout->addWidget(advice);

    auto* buttons = new QHBoxLayout;
    QPushButton* show_console =
        make_button(QStringLiteral("Show Output Console"), {20, {}, {}, false}, panel);
    QPushButton* copy = make_button(QStringLiteral("Copy Build Error for AI"),
                                    {22, QStringLiteral("#1d4ed8"), QStringLiteral("white"), false}, panel);
    QPushButton* retry = make_button(QStringLiteral("Retry Build"), {14, {}, {}, false}, panel);
    QPushButton* close = make_button(QStringLiteral("Close"), {12, {}, {}, false}, panel);
    for (QPushButton* button : {show_console, copy, retry})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // With the panel as context, the connection ends when the panel is destroyed. An unset
    // callback is skipped, because calling an empty std::function throws.
    QObject::connect(show_console, &QPushButton::clicked, panel,
                     [panel, action = actions.show_output_console] {
                         panel->close();
                         if (action) action();
                     });
    QObject::connect(copy, &QPushButton::clicked, panel, [action = actions.copy_build_error_for_ai] {
        if (action) action();
    });
    QObject::connect(retry, &QPushButton::clicked, panel, [panel, main_window, action = actions.retry_build] {
        panel->close();
        // The main window is the timer's context, so the retry does not depend on the closed panel
        // still existing 150 ms later, and it is dropped if the main window goes first.
        if (action) QTimer::singleShot(150, main_window, action);
    });
    QObject::connect(close, &QPushButton::clicked, panel, &QWidget::close);
    panel->show();
    return panel;
}
