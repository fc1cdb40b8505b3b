/*
 * Checks that work run through an Operation can be cancelled, reports progress before its result,
 * and is dropped if the Operation goes first. The work gets a control object for progress and
 * cancelling, while a second callback receives what the work returned. Tests turn the event loop
 * through wait_for so that these deliveries can happen. Shared atomics carry values between the
 * work and the test.
 */
#include "platform/operation.h"

#include "platform/child_process.h"
#include "support/process_groups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

class OperationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv, so both must outlive this call;
        // hence the statics.
        static int argc = 1;
        static char name[] = "operation_test";
        static char* argv[] = {name, nullptr};
        // An application that already exists is used as it is, since a process may have only one.
        if (!QCoreApplication::instance()) application_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application_.reset(); }

    // Turns the event loop until `until` holds or 30 s pass.
    static bool wait_for(const std::function<bool()>& until) {
        const QDeadlineTimer deadline(30000);
        while (!until() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // Asked once more to tell the two ways out of the loop apart: true if the condition was
        // met, false if time ran out.
        return until();
    }

    static inline std::unique_ptr<QCoreApplication> application_;
};

// A script that starts a helper of its own, says its process group and waits.
ChildProcessRequest group_leader_request() {
    ChildProcessRequest request;
    request.program = QStringLiteral("/usr/bin/python3");
    // The helper is started before the group number is printed, so whoever reads the number knows
    // both processes exist. "-u" sends it at once instead of leaving it in a buffer.
    request.arguments = {
        QStringLiteral("-u"), QStringLiteral("-c"),
        QStringLiteral("import os, subprocess, sys, time\n"
                       "subprocess.Popen([sys.executable, '-c', 'import time; time.sleep(60)'])\n"
                       "print(os.getpgid(0))\n"
                       "time.sleep(60)\n")};
    // Longer than the 30 s of wait_for, so the time limit cannot end the child before a test has
    // given up.
    request.timeout_ms = 60000;
    return request;
}

} // namespace

// Cancel ends the child and what it started at once, and the work's result says cancelled.
TEST_F(OperationTest, CancelEndsTheChildsWholeProcessGroup) {
    Operation operation;
    // Zero means the group number has not come yet. The output callback holds its own share of the
    // atomic.
    auto group = std::make_shared<std::atomic<qint64>>(0);
    std::optional<ChildProcessResult> result;
    ChildProcessRequest request = group_leader_request();
    request.on_output = [group](const QString& text) { group->store(text.trimmed().toLongLong()); };
    operation.run<ChildProcessResult>(
        [request](const OperationControl& control) {
            // The captured request is const inside the lambda, so the cancel flag is set on a
            // copy.
            ChildProcessRequest cancellable = request;
            cancellable.cancel = control.cancel_flag();
            return run_child_process(cancellable);
        },
        [&result](ChildProcessResult done) { result = done; });
    // Cancelling earlier could hit before the helper exists, and the check of the whole group
    // would prove little.
    ASSERT_TRUE(wait_for([&] { return group->load() > 0; }));
    EXPECT_TRUE(operation.running());

    operation.cancel();
    EXPECT_TRUE(operation.cancel_requested());
    // cancel() only asks; the result still arrives through the event loop.
    ASSERT_TRUE(wait_for([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, ChildOutcome::cancelled);
    EXPECT_EQ(operation_result(*result, request.timeout_ms).outcome, OperationOutcome::cancelled);
    EXPECT_TRUE(process_group_gone(static_cast<pid_t>(group->load())));
}

// A flag cancelled before the child starts keeps it from running at all.
TEST_F(OperationTest, CancelBeforeTheStartRunsNothing) {
    ChildProcessRequest request = group_leader_request();
    // The flag is raised before the call, which runs here directly without an Operation. If the
    // child did start, it would sleep for 60 s.
    request.cancel = std::make_shared<CancelFlag>();
    request.cancel->cancel();
    EXPECT_EQ(run_child_process(request).outcome, ChildOutcome::cancelled);
}

// Progress arrives in order ahead of the result; finish is announced once.
TEST_F(OperationTest, ProgressThenResultThenOneFinish) {
    Operation operation;
    QStringList heard;
    int finishes = 0;
    QObject::connect(&operation, &Operation::progress, [&heard](const QString& text, bool step) {
        // Steps get a prefix, so the list shows both the order and the flag: "step one", then
        // "two".
        heard << (step ? QStringLiteral("step ") : QString()) + text;
    });
    QObject::connect(&operation, &Operation::finished, [&finishes](const OperationResult&) { ++finishes; });
    operation.run<int>(
        [](const OperationControl& control) {
            control.progress(QStringLiteral("one"), true);
            control.progress(QStringLiteral("two"));
            return 7;
        },
        [&](int value) {
            heard << QString::number(value);
            operation.finish({OperationOutcome::ok, 0, {}, 0});
            // The second call must have no effect: the count of finishes stays at 1.
            operation.finish({OperationOutcome::failed, 1, {}, 0});
        });
    ASSERT_TRUE(wait_for([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("step one"), QStringLiteral("two"), QStringLiteral("7")}));
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(operation.running());
}

// An operation that goes before its worker ends is abandoned: the result is dropped, the worker ends
// on its own.
TEST_F(OperationTest, ResultOfAnAbandonedOperationIsDropped) {
    auto operation = std::make_unique<Operation>();
    // Shared with the worker, which still writes to it after the Operation is gone.
    auto worker_ended = std::make_shared<std::atomic<bool>>(false);
    bool delivered = false;
    operation->run<int>(
        [worker_ended](const OperationControl&) {
            QThread::msleep(200);
            worker_ended->store(true);
            return 1;
        },
        [&delivered](int) { delivered = true; });
    // The worker sleeps for 200 ms, so the Operation normally goes while the work is still under
    // way.
    operation.reset();
    ASSERT_TRUE(wait_for([&] { return worker_ended->load(); }));
    // A result that was wrongly posted would be delivered in these turns, so the check below does
    // not pass merely by being early.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(delivered);
}
