// The hand-off's queue of pending actions and the waits that its close releases.

#include "worker/ui_handoff.h"

#include <condition_variable>
#include <mutex>

struct UiHandoff::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

struct UiHandoff::Call {
    bool done = false;  // under State::mutex
};

UiHandoff::UiHandoff(Post post) : state_(std::make_shared<State>()), post_(std::move(post))
{
}

UiHandoff::~UiHandoff()
{
    close();
}

bool UiHandoff::run(std::function<void()> action)
{
    return wait(start(std::move(action)));
}

UiHandoff::Pending UiHandoff::start(std::function<void()> action)
{
    auto call = std::make_shared<Call>();
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed)
            return call;
    }
    // The task holds the shared state, not `this`, so a task that the UI
    // thread finds late touches nothing that has gone. The action stays with
    // the task, not the call: an action that holds whatever holds the call
    // would otherwise keep both alive for good.
    post_([state = state_, call, action = std::move(action)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
        }
        // Not under the lock: the action may run a nested event loop (a modal
        // dialog). close() cannot interleave, as it runs on this same thread
        // after the event loop has returned.
        action();
        {
            std::lock_guard lock(state->mutex);
            call->done = true;
        }
        state->changed.notify_all();
    });
    return call;
}

bool UiHandoff::wait(const Pending& pending)
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return pending->done || state_->closed; });
    return pending->done;
}

UiHandoff::Pending UiHandoff::expect()
{
    return std::make_shared<Call>();
}

void UiHandoff::complete(const Pending& pending)
{
    {
        std::lock_guard lock(state_->mutex);
        pending->done = true;
    }
    state_->changed.notify_all();
}

bool UiHandoff::waitFor(std::chrono::nanoseconds duration)
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, duration, [&] { return state_->closed; });
    return !state_->closed;
}

void UiHandoff::close()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->changed.notify_all();
}
