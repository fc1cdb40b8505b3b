#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <thread>

// Runs `work` on a thread of its own and hands its result to `done` on the GUI thread, unless
// `context` is gone by then. The thread is detached: a worker never keeps the program alive. This is
// the step under Operation::run (platform/operation.h), which long work the user can cancel goes
// through; short probes that need no Cancel call it directly.
template <typename Result>
void run_in_worker(QObject* context, std::function<Result()> work, std::function<void(Result)> done) {
    QPointer<QObject> guard(context);
    std::thread([guard, work = std::move(work), done = std::move(done)]() mutable {
        Result result = work();
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return;
        QMetaObject::invokeMethod(
            application,
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard) done(std::move(result));
            },
            Qt::QueuedConnection);
    }).detach();
}
