#pragma once

// The hand-off of actions from the worker thread to the UI thread (no Qt).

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

    struct Call;
    /// An action queued by start(), to be waited for with wait().
    using Pending = std::shared_ptr<Call>;

    explicit UiHandoff(Post post);
    ~UiHandoff();
    UiHandoff(const UiHandoff&) = delete;
    UiHandoff& operator=(const UiHandoff&) = delete;

    /// Runs `action` on the UI thread and waits until it has run. Returns
    /// false, without running it, once closed. The action may refer to the
    /// caller's locals: it either runs while the caller waits or never.
    bool run(std::function<void()> action);

    /// Queues `action` for the UI thread and returns at once, so that the
    /// caller can do other work meanwhile. Unlike with run(), the action may
    /// run after the caller has gone on or ended: it must own, or share,
    /// whatever it uses. Once closed, nothing is queued.
    Pending start(std::function<void()> action);

    /// Waits until the action queued by start() has run (or the event
    /// expect()ed has been complete()d), or until closed. Returns whether it
    /// ran.
    bool wait(const Pending& pending);

    /// Something that the UI thread will do of its own accord, not through a
    /// queued action: it says so with complete(), and wait() then returns
    /// true. Completing twice changes nothing.
    Pending expect();
    void complete(const Pending& pending);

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
