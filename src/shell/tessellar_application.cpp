#include "shell/tessellar_application.h"

TessellarApplication::TessellarApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TessellarApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_failure_handler) throw;
        m_failure_handler(std::current_exception());
        return false;
    }
}
