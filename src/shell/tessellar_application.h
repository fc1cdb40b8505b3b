#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The application object. A failure that escapes an event handler (a menu command, a button, a
// timer) goes to the handler of last resort instead of ending the program unseen.
class TessellarApplication final : public QApplication {
    Q_OBJECT
  public:
    TessellarApplication(int& argc, char** argv);

    void set_failure_handler(std::function<void(std::exception_ptr)> handler) {
        m_failure_handler = std::move(handler);
    }
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    std::function<void(std::exception_ptr)> m_failure_handler;
};
