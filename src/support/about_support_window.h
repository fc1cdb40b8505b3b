#pragma once

#include <QString>

#include <functional>

class QWidget;

struct AboutSupportActions {
    std::function<void()> contact_creator;
    std::function<void()> visit_site;
    std::function<void()> open_build_folder;
};

// The About & Support window: the given text over the theme's frame colour and a row of support
// buttons. Not modal; deleted when closed.
QWidget* open_about_support_window(QWidget* main_window, const QString& text, const QString& background,
                                   const QString& foreground, AboutSupportActions actions);
