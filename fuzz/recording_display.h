#pragma once

// The display for one run of the worker on one fuzz input: no window, every
// text checked as it comes, and a close once playback has shown each text
// frame once.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "worker/player_display.h"

/// A PlayerDisplay that answers the file dialog with `path`, and with a
/// cancel should the dialog come back (the file did not open). It shows
/// nothing and never waits: it counts the loading messages and the text
/// frames, checks the form of each, and closes the window once playback has
/// shown every text frame once, so that a run ends as soon as the worker has
/// done all its work on the file.
class RecordingDisplay final : public PlayerDisplay {
public:
    explicit RecordingDisplay(std::string path) : path_(std::move(path)) {}

    std::optional<std::string> selectPath() override;
    bool showText(const std::string& text) override;
    void requestQuit() override { quitRequested_ = true; }
    bool running() const override { return open_; }
    bool pause(std::chrono::nanoseconds duration) override;

    int dialogs() const { return dialogs_; }
    bool quitRequested() const { return quitRequested_; }
    /// Loading messages shown: one per frame read after the probe.
    int framesRead() const { return framesRead_; }
    /// Text frames shown by playback (each once).
    int textFrames() const { return textFrames_; }
    /// A digest (64-bit FNV-1a) of the text frames in the order shown, to
    /// compare what two builds make of the same input.
    std::uint64_t textDigest() const { return textDigest_; }
    /// The first text that broke the form of its kind, described; none if
    /// all were well formed.
    const std::optional<std::string>& malformed() const { return malformed_; }

private:
    const std::string path_;
    bool open_ = true;
    bool playing_ = false;
    int dialogs_ = 0;
    bool quitRequested_ = false;
    int framesRead_ = 0;
    int textFrames_ = 0;
    std::uint64_t textDigest_ = 14695981039346656037u;
    std::optional<std::string> malformed_;
};
