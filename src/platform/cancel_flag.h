#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>

// Shared by the thread that may cancel a long operation and the worker doing it. A worker that runs
// a child hands its process id here, so that Cancel ends the child's whole process group at once
// instead of waiting for the worker to notice.
class CancelFlag final {
  public:
    bool cancelled() const { return m_cancelled.load(); }
    // Sets the flag and ends the watched child with every process it started. Safe from any thread.
    void cancel();
    // The worker's running child, ended by cancel(). False when cancel came first: the caller then
    // ends the child itself.
    bool watch_child(qint64 pid);
    // Called once the child has ended, before its id can be given to another process.
    void forget_child();

  private:
    std::mutex m_mutex;
    std::atomic<bool> m_cancelled{false};
    qint64 m_child = 0;
};

// Ends a child that was started as the leader of a process group of its own (Linux: the whole group
// is killed at once; Windows: the child's tree is ended with taskkill).
void end_process_group(qint64 pid);
