#include "player/ui_handoff.h"

#include <condition_variable>
#include <mutex>

struct UiHandoff::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

namespace {

struct Call {
    std::function<void()> action;
    bool done = false;
};

}  // namespace

UiHandoff::UiHandoff(Post post) : state_(std::make_shared<State>()), post_(std::move(post)) {}

UiHandoff::~UiHandoff()
{
    close();
}

bool UiHandoff::run(std::function<void()> action)
{
    auto call = std::make_shared<Call>();
    call->action = std::move(action);
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed)
            return false;
    }
    // The task holds the shared state, not `this`, so a task that the UI
    // thread finds late touches nothing that has gone.
    post_([state = state_, call] {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
        }
        // Not under the lock: the action may run a nested event loop (a modal
        // dialog). close() cannot interleave, as it runs on this same thread
        // after the event loop has returned.
        call->action();
        {
            std::lock_guard lock(state->mutex);
            call->done = true;
        }
        state->changed.notify_all();
    });
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return call->done || state_->closed; });
    return call->done;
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
