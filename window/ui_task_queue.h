#pragma once

// The UI thread's queue of tasks from other threads.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

/// Runs tasks on the thread that made it (the UI thread), in the order in
/// which any thread posted them, whenever that thread's event loop runs,
/// nested loops such as a modal dialog's included. The tasks travel under a
/// lock of our own; the event loop is only woken. On Linux the wake-up is a
/// byte in a pipe that the loop watches, so that posting never calls into Qt:
/// Qt's own locks are invisible to ThreadSanitizer, and memory that Qt hands
/// from one thread to another under them would look like a data race.
class UiTaskQueue final : public QObject {
public:
    explicit UiTaskQueue(QObject* parent = nullptr);
    ~UiTaskQueue() override;
    UiTaskQueue(const UiTaskQueue&) = delete;
    UiTaskQueue& operator=(const UiTaskQueue&) = delete;

    /// Any thread: queues `task` and returns at once. Tasks still queued when
    /// the queue goes are dropped.
    void post(std::function<void()> task);

private:
    // How the UI thread's event loop is woken; one implementation a platform.
    class Wake;

    // UI thread: runs every task queued so far, and those queued meanwhile.
    void runQueued();

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::unique_ptr<Wake> wake_;
};
