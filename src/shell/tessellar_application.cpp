#include "shell/tessellar_application.h"

#include "ui/widget_factory.h"

TessellarApplication::TessellarApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Menus, dialogs and message boxes in the family of the window's own labels: Windows' own Segoe UI
    // 9 there, and elsewhere the narrower stand-in rather than the platform's wider default.
    setFont(ui_font(9));
}

bool TessellarApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_failure_handler) throw;
        m_failure_handler(std::current_exception());
        return false;
    }
}
