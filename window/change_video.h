#pragma once

// The player's window: its widgets, and the rooms that serve the worker (the
// UI thread's task queue, the text area feed, the file dialogs, the worker's
// thread).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "window/dialog_requests.h"
#include "window/text_area_feed.h"
#include "window/ui_task_queue.h"
#include "window/window_shape.h"
#include "window/worker_thread.h"
#include "worker/player_display.h"
#include "worker/ui_handoff.h"
#include "worker/video_source.h"

class QPlainTextEdit;

/// The player's one top-level window: a black, fixed-size text area that the
/// worker thread fills with loading progress and then with text frames.
/// The thread that constructs it is the UI thread; the worker reaches the
/// widgets only through the PlayerDisplay calls, each carried out on the UI
/// thread while the worker waits.
class ChangeVideo final : public QWidget, public PlayerDisplay {
public:
    using PathChooser = DialogRequests::PathChooser;

    /// Makes the worker's video source, on the worker thread, while the
    /// first file dialog is up. Throws std::exception, saying in one line why,
    /// when the program cannot read videos at all (a broken install).
    using SourceMaker = std::function<std::unique_ptr<VideoSource>()>;

    /// What the worker does with the window and its video source once it
    /// has one. The program's runs the player at its own pace; tests play
    /// faster, or watch what is shown through a display of their own.
    using Work = std::function<void(PlayerDisplay& display, VideoSource& source)>;

    /// Builds the window, centred on the primary screen. `chooser` replaces
    /// the file dialog (tests and benchmarks answer it themselves).
    /// `makeSource` replaces the video module that the program loads (tests
    /// and benchmarks link the video source in).
    explicit ChangeVideo(PathChooser chooser = {}, SourceMaker makeSource = {});
    ~ChangeVideo() override;

    /// Shows the window, starts the worker and runs the event loop until the
    /// window is closed or a quit is requested; then stops the worker and
    /// waits for it (WorkerThread's deadline bounds that wait). When the
    /// worker could not get its video source, raises a fatal message (qFatal)
    /// that says why, after all that.
    void run();

    /// Replaces the worker's work. UI thread only, before run().
    void setWork(Work newWork) { work = std::move(newWork); }

    /// Where the window's outer frame goes for a screen of the given size:
    /// centred, each half-difference truncated toward zero (negative on a
    /// screen smaller than the window).
    static QPoint centredOrigin(int screenWidth, int screenHeight);

    /// The window's own area, without the frame the window manager adds.
    static constexpr int height = kWindowHeight;
    static constexpr int width = kWindowWidth;

    // PlayerDisplay, for the worker thread.
    std::optional<std::string> selectPath() override;
    bool showText(const std::string& text) override;
    void requestQuit() override;
    bool running() const override;
    bool pause(std::chrono::nanoseconds duration) override;

    /// The worker thread's body.
    void velbo();

    /// The text area, for tests that look at what the window shows.
    const QPlainTextEdit* textArea() const { return txt; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QFont font;
    QPlainTextEdit* txt;
    std::atomic<bool> win{false};
    int screen_width = 0;
    int screen_height = 0;
    std::string path;  // the worker's

    SourceMaker makeSource;
    Work work;
    // The worker's first file dialog, asked for before its video source is
    // made.
    std::shared_ptr<DialogRequests::Request> firstDialog;
    // Why the worker could not get its video source; empty when it could.
    // Written by the worker, read by the UI thread after it has ended.
    std::string failure;

    UiTaskQueue tasks;
    UiHandoff handoff;
    std::unique_ptr<TextAreaFeed> feed;
    std::unique_ptr<DialogRequests> dialogs;
    WorkerThread worker;  // last: the first to go
};
