#pragma once

// A display for the worker's tests: scripted dialog answers, recorded texts
// and pauses, no window.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "worker/player_display.h"
#include "worker/video_source.h"

/// A PlayerDisplay that answers the dialog from a script, records what the
/// worker shows, and never really waits: pause() only records the duration.
/// The window "closes" when `closeWhen` first returns true (checked after
/// every call) or when the scripted dialog answers run out.
class ScriptedDisplay : public PlayerDisplay {
public:
    std::deque<std::string> answers;  // returned by selectPath(), in order
    std::function<bool(const ScriptedDisplay&)> closeWhen = [](const ScriptedDisplay&) { return false; };

    std::vector<std::string> shown;  // every text shown, in order
    std::vector<std::chrono::nanoseconds> pauses;
    int dialogs = 0;
    int dialogsWhileClosed = 0;  // asked for after the window had closed
    bool quitRequested = false;
    bool open = true;

    std::optional<std::string> selectPath() override;
    bool showText(const std::string& text) override;
    void requestQuit() override;
    bool running() const override { return open; }
    bool pause(std::chrono::nanoseconds duration) override;

    /// The texts shown that are loading messages / text frames.
    std::vector<std::string> progressMessages() const;
    std::vector<std::string> textFrames() const;

private:
    void check();
};

/// A VideoSource that delivers `frames` frames (after the probe frame counts
/// as one of them), claims `reportedTotal`, whose reads fail from frame
/// `failFrom` on, and whose frame `failRetrieveAt` is decoded but cannot be
/// delivered. Frame i is drawn by `draw(i)`. `whileOpening` and
/// `whileGrabbing(i)` run inside those calls, for what happens while the
/// worker is stuck in one.
class ScriptedSource : public VideoSource {
public:
    int frames = 0;
    double reportedTotal = 0;
    int failFrom = -1;
    int failRetrieveAt = -1;
    std::function<cv::Mat(int)> draw;
    bool opens = true;
    std::function<void()> whileOpening;
    std::function<void(int)> whileGrabbing;

    std::vector<std::string> paths;  // every path it was asked to open, in order
    int grabs = 0;                   // successful grabs, the probe included

    bool open(const std::string& path) override;
    bool grab() override;
    bool retrieveText(std::string& text) override;
    double frameCount() override { return reportedTotal; }
};
