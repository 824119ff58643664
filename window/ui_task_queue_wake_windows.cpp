// Waking the UI thread with an event that Qt posts to it. A pipe cannot be
// watched by Windows' event loop, and ThreadSanitizer, for which the other
// platforms avoid Qt's event queue, does not run here.

#include "window/ui_task_queue_wake.h"

#include <QCoreApplication>
#include <QMetaObject>

struct UiTaskQueue::Wake::Impl {
    UiTaskQueue& queue;
    std::function<void()> runQueued;
};

UiTaskQueue::Wake::Wake(UiTaskQueue& queue, std::function<void()> runQueued)
    : impl_(std::make_unique<Impl>(Impl{queue, std::move(runQueued)}))
{
}

UiTaskQueue::Wake::~Wake() = default;

void UiTaskQueue::Wake::wake()
{
    // Queued on the UI thread's event queue; dropped if the queue has gone.
    QMetaObject::invokeMethod(
        &impl_->queue, [impl = impl_.get()] { impl->runQueued(); }, Qt::QueuedConnection);
}
