#pragma once

// Putting the worker's texts into the window's text area.

#include <atomic>
#include <functional>
#include <string>

#include <QObject>

class QPlainTextEdit;
class UiHandoff;

/// Replaces the text area's whole content for the worker, on the UI thread
/// while the worker waits. A text that the area already holds, untouched
/// since the worker put it there, is passed over without stopping for the UI
/// thread: showing it again would change nothing on screen, and loading shows
/// the same progress message many times running.
class TextAreaFeed final : public QObject {
public:
    TextAreaFeed(QPlainTextEdit& area, UiHandoff& handoff);

    /// Worker thread: makes the area hold exactly `text`. Returns false, and
    /// shows nothing, once the window has closed.
    bool show(const std::string& text);

    /// UI thread: the window has closed (or its loop has ended); from now on
    /// nothing is shown, and the worker learns so at its next text.
    void windowClosed();

private:
    // Runs `action` on the UI thread while the window is open; false when the
    // window had closed and nothing was done.
    bool whileOpen(const std::function<void()>& action);

    QPlainTextEdit& area_;
    UiHandoff& handoff_;
    // The worker's: the text it last had put in the area.
    std::string lastShown_;
    // True while the area holds exactly what the worker last put there, as
    // it left it: set on the UI thread right after a replacement, cleared
    // there by anything else that changes the area (typing, selecting, the
    // cursor, scrolling) and when the window closes.
    std::atomic<bool> untouched_{false};
    bool closed_ = false;  // UI thread
};
