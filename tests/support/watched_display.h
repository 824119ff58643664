#pragma once

// A display that tells a watcher of every text the worker shows: for tests
// and benchmarks that follow the real window from the worker's side.

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/forwarding_display.h"

/// Wraps a display, such as the window, and passes every call on to it
/// unchanged. Each text that the display showed (the same text again
/// included) is told to the watcher on the worker's thread, right after the
/// display took it, with that moment.
class WatchedDisplay final : public ForwardingDisplay {
public:
    using Clock = std::chrono::steady_clock;
    using Watcher = std::function<void(const std::string& text, Clock::time_point shownAt)>;

    WatchedDisplay(PlayerDisplay& display, Watcher watcher)
        : ForwardingDisplay(display), watcher_(std::move(watcher))
    {
    }

    bool showText(const std::string& text) override
    {
        if (!display().showText(text))
            return false;
        watcher_(text, Clock::now());
        return true;
    }

private:
    Watcher watcher_;
};
