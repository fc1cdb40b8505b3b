/*
 * Checks that a lock file admits one holder at a time. One test takes, drops and removes the lock
 * within a single process; the other lets a Python child hold it and then kills the child. An
 * empty pointer from try_take means the lock was refused.
 */
#include "platform/instance_lock.h"

#include "support/test_home.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

TEST(InstanceLock, HeldUntilLetGo) {
    TestHome home;
    const QString path = home.path() + QStringLiteral("/a.lock");
    std::unique_ptr<InstanceLock> first = InstanceLock::try_take(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(InstanceLock::try_take(path)) << "a second holder, even in the same process";
    first.reset();
    EXPECT_TRUE(QFileInfo::exists(path)) << "letting go keeps the file";
    std::unique_ptr<InstanceLock> second = InstanceLock::try_take(path);
    ASSERT_TRUE(second);
    second->release_and_remove();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(InstanceLock::try_take(path));
}

TEST(InstanceLock, FreeOnceItsHolderIsKilled) {
    TestHome home;
    const QString path = home.path() + QStringLiteral("/held.lock");
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import fcntl, sys, time\n"
                                                                     "f = open(sys.argv[1], 'w')\n"
                                                                     "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                                                     "print('held', flush=True)\n"
                                                                     "time.sleep(60)\n"),
                                                      path});
    // The child prints only after flock has returned, so its first output means the lock is held.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_FALSE(InstanceLock::try_take(path));
    holder.kill(); // SIGKILL: nothing of the holder's runs after it
    holder.waitForFinished();
    // The kernel drops a flock once its holder's descriptors are closed, so the file left behind
    // does not block the next taker.
    EXPECT_TRUE(InstanceLock::try_take(path));
}
