/*
 * Builds the non-modal About & Support window: a block of selectable text above a row of buttons.
 * The caller supplies the text, the two colours and a callback for the three support buttons,
 * while Close is handled here. The window is shown before the function returns, so the callbacks
 * run later, from the event loop, and what they capture must live as long as the window is open.
 */
#include "support/about_support_window.h"

#include "app/app_identity.h"
#include "ui/panel_window.h"
#include "ui/widget_factory.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int about_window_width = 620;
constexpr int about_window_height = 420;
constexpr int about_minimum_width = 560;
constexpr int about_minimum_height = 360;
// Fits inside the side margins at the opening width: 620 - 2 * 16 = 588, and the text wraps at 580
// or less. At the minimum width 560 - 32 = 528 remain, so the text wraps sooner there.
constexpr int wrap_width = 580;
constexpr int edge = 16;

QPushButton* support_button(const QString& text, int characters, QWidget* window,
                            const std::function<void()>& action) {
    QPushButton* button = make_button(text, {characters, {}, {}, false}, window);
    button->setAutoDefault(false);
    // The window is the connection's context object, so the connection ends with it. An empty
    // action makes the click do nothing instead of throwing std::bad_function_call.
    QObject::connect(button, &QPushButton::clicked, window, [action] {
        if (action) action();
    });
    return button;
}

} // namespace

QWidget* open_about_support_window(QWidget* main_window, const QString& text, const QString& background,
                                   const QString& foreground, AboutSupportActions actions) {
    QWidget* window =
        make_panel_window(main_window, QStringLiteral("about_support_window"),
                          QStringLiteral("About & Support"), background, about_window_width, about_window_height);
    window->setMinimumSize(about_minimum_width, about_minimum_height);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(edge, edge, edge, edge);
    layout->setSpacing(edge);

    QLabel* label = panel_label(text, QFont(QStringLiteral("Arial"), 10), foreground, window);
    label->setObjectName(QStringLiteral("about_support_text"));
    label->setWordWrap(true);
    label->setMaximumWidth(wrap_width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        support_button(QStringLiteral("Contact Creator"), 18, window, actions.contact_creator));
    buttons->addWidget(
        support_button(QStringLiteral("Visit ") + MAKER_DOMAIN, 20, window, actions.visit_site));
    buttons->addWidget(
        support_button(QStringLiteral("Open Build Folder"), 18, window, actions.open_build_folder));
    // The stretch takes the spare width and pushes Close to the right edge, away from the support
    // buttons.
    buttons->addStretch(1);
    buttons->addWidget(support_button(QStringLiteral("Close"), 10, window, [window] { window->close(); }));
    layout->addLayout(buttons);

    window->show();
    return window;
}
