#pragma once

#include <chrono>
#include <functional>
#include <memory>

/// Carries actions from the worker thread to the UI thread and waits for
/// them, so that only the UI thread touches widgets and the worker never runs
/// ahead of the display. Once closed (after the event loop has ended) no
/// action runs any more and every waiting thread is released, so nothing can
/// stay blocked on a UI thread that has stopped listening.
class UiHandoff {
public:
    /// Queues a task to run on the UI thread; it is called from other threads.
    /// Tasks that are never run (the loop has ended) are simply dropped.
    using Post = std::function<void(std::function<void()>)>;

    explicit UiHandoff(Post post);
    ~UiHandoff();
    UiHandoff(const UiHandoff&) = delete;
    UiHandoff& operator=(const UiHandoff&) = delete;

    /// Runs `action` on the UI thread and waits until it has run. Returns
    /// false, without running it, once closed. The action may refer to the
    /// caller's locals: it either runs while the caller waits or never.
    bool run(std::function<void()> action);

    /// Waits `duration`, or less if closed meanwhile. Returns whether still
    /// open.
    bool waitFor(std::chrono::nanoseconds duration);

    /// UI thread only, outside any action: from now on no action runs, and
    /// every caller of run() and waitFor() returns.
    void close();

private:
    struct State;
    std::shared_ptr<State> state_;
    Post post_;
};
