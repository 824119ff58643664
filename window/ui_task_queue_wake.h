#pragma once

// How a UiTaskQueue wakes the UI thread's event loop: one implementation a
// platform, chosen by window/CMakeLists.txt.

#include <functional>
#include <memory>

#include "window/ui_task_queue.h"

class UiTaskQueue::Wake {
public:
    /// UI thread. `runQueued` is called on the UI thread, by its event loop,
    /// after one or more wake() calls.
    Wake(UiTaskQueue& queue, std::function<void()> runQueued);
    ~Wake();
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;

    /// Any thread.
    void wake();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
