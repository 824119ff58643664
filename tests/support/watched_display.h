#pragma once

// A display that tells a watcher of every text the worker shows: for tests
// and benchmarks that follow the real window from the worker's side.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "worker/player_display.h"

/// Wraps a display, such as the window, and passes every call on to it
/// unchanged. Each text that the display showed (the same text again
/// included) is told to the watcher on the worker's thread, right after the
/// display took it, with that moment.
class WatchedDisplay final : public PlayerDisplay {
public:
    using Clock = std::chrono::steady_clock;
    using Watcher = std::function<void(const std::string& text, Clock::time_point shownAt)>;

    WatchedDisplay(PlayerDisplay& display, Watcher watcher) : display_(display), watcher_(std::move(watcher))
    {
    }

    std::optional<std::string> selectPath() override { return display_.selectPath(); }
    bool showText(const std::string& text) override
    {
        if (!display_.showText(text))
            return false;
        watcher_(text, Clock::now());
        return true;
    }
    void requestQuit() override { display_.requestQuit(); }
    bool running() const override { return display_.running(); }
    bool pause(std::chrono::nanoseconds duration) override { return display_.pause(duration); }

private:
    PlayerDisplay& display_;
    Watcher watcher_;
};
