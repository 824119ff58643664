#pragma once

// A display that passes every call on to another: the base of the decorators
// with which tests and benchmarks follow the real window.

#include <chrono>
#include <optional>
#include <string>

#include "worker/player_display.h"

/// Passes every call on to `display` unchanged; a decorator overrides the
/// calls it follows and passes them on through display().
class ForwardingDisplay : public PlayerDisplay {
public:
    explicit ForwardingDisplay(PlayerDisplay& display) : display_(display) {}

    std::optional<std::string> selectPath() override { return display_.selectPath(); }
    bool showText(const std::string& text) override { return display_.showText(text); }
    void requestQuit() override { display_.requestQuit(); }
    bool running() const override { return display_.running(); }
    bool pause(std::chrono::nanoseconds duration) override { return display_.pause(duration); }

protected:
    PlayerDisplay& display() { return display_; }

private:
    PlayerDisplay& display_;
};
