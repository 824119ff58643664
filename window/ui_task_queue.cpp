// The UI thread's queue of tasks: posting and running them. How the event
// loop is woken is a platform's own (ui_task_queue_wake_*.cpp).

#include "window/ui_task_queue.h"

#include "window/ui_task_queue_wake.h"

UiTaskQueue::UiTaskQueue(QObject* parent)
    : QObject(parent), wake_(std::make_unique<Wake>(*this, [this] { runQueued(); }))
{
}

UiTaskQueue::~UiTaskQueue() = default;

void UiTaskQueue::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // After the task is queued: a wake-up always finds its task.
    wake_->wake();
}

void UiTaskQueue::runQueued()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Not under the lock: a task may post others, or run a nested event
        // loop (a modal dialog) in which later tasks run.
        task();
    }
}
