#pragma once

// The display interface: all the worker needs from the window, with no Qt in sight.

#include <chrono>
#include <optional>
#include <string>

/// What the worker needs from the window. The worker never touches a widget:
/// every call here is carried out on the UI thread while the worker waits,
/// and every call returns at once once the window has closed.
class PlayerDisplay {
public:
    virtual ~PlayerDisplay() = default;

    /// Asks the user for a video file. Returns the chosen path, an empty
    /// string when the dialog was cancelled, or nothing when the window has
    /// closed and no dialog could be shown.
    virtual std::optional<std::string> selectPath() = 0;

    /// Replaces the whole content of the text area with `text`. Returns false
    /// when the window has closed and nothing was shown.
    virtual bool showText(const std::string& text) = 0;

    /// Asks the event loop to end; does not wait for it.
    virtual void requestQuit() = 0;

    /// The running flag: true until the event loop has ended.
    virtual bool running() const = 0;

    /// Waits `duration`, or less if the window closes meanwhile. Returns
    /// whether the window is still open.
    virtual bool pause(std::chrono::nanoseconds duration) = 0;
};
