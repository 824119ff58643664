#pragma once

// The player's window (Qt): the display the worker is written against, the
// UI thread's side of the hand-off, its file dialog and the bounded end after a close.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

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
    /// Asks the user for a file; returns an empty string when cancelled.
    using PathChooser = std::function<QString(QWidget* parent)>;

    /// Makes the worker's video source, on the worker thread, while the
    /// first file dialog is up. Throws std::exception, saying in one line why,
    /// when the program cannot read videos at all (a broken install).
    using SourceMaker = std::function<std::unique_ptr<VideoSource>()>;

    using Clock = std::chrono::steady_clock;

    /// How long run() waits, once the loop has ended, for the worker to end,
    /// and what it does when the worker has not: the worker may be stuck in
    /// a call that cannot see the running flag (an open or a read that blocks
    /// in the kernel), and a closed window must end the program all the same.
    struct WorkerDeadline {
        std::chrono::nanoseconds grace;
        /// Ends the process; never returns.
        void (*whenMissed)();
    };
    /// The program's: half a second, then the process ends at once with
    /// status 0. The worker normally ends well within a tenth of that.
    static const WorkerDeadline kProgramWorkerDeadline;

    /// Told, on the UI thread and in order, of every text that the worker has
    /// shown, with the moment it was shown. A text that went to the area is
    /// told right after the area has been made to hold it. A text that the
    /// area already held, untouched since, changed nothing, and the worker
    /// went on without stopping for the UI thread: it is told later (before
    /// the next text that goes to the area, before the worker's next pause,
    /// or once the worker has ended), with the moment the worker passed it.
    using ShownObserver = std::function<void(const std::string& text, Clock::time_point shownAt)>;

    /// Builds the window, centred on the primary screen. `chooser` replaces
    /// the file dialog (tests and benchmarks answer it themselves).
    /// `makeSource` replaces the video module that the program loads (tests
    /// and benchmarks link the video source in).
    explicit ChangeVideo(PathChooser chooser = {}, SourceMaker makeSource = {});
    ~ChangeVideo() override;

    /// Shows the window, starts the worker and runs the event loop until the
    /// window is closed or a quit is requested; then stops the worker and
    /// waits for it. When the worker could not get its video source, raises a
    /// fatal message (qFatal) that says why, after all that.
    void run();

    /// Replaces the deadline for every window from now on; tests make a
    /// worker that outlives the window fail, rather than end the test program
    /// quietly. UI thread only, before run().
    static void setWorkerDeadline(WorkerDeadline deadline) { workerDeadline = deadline; }

    /// Plays the text frames at `pace` instead of the program's, so that
    /// tests need not sit through the real one. UI thread only, before run().
    void setPace(std::chrono::nanoseconds newPace) { pace = newPace; }

    /// Where the window's outer frame goes for a screen of the given size:
    /// centred, each half-difference truncated toward zero (negative on a
    /// screen smaller than the window).
    static QPoint centredOrigin(int screenWidth, int screenHeight);

    /// The window's own area, without the frame the window manager adds.
    static constexpr int height = 721;
    static constexpr int width = 1283;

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

    /// Lets a benchmark or a test watch what is shown and when, without
    /// changing what the window does. UI thread only, before run().
    void setShownObserver(ShownObserver observer) { shownObserver = std::move(observer); }

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Watches, while a file dialog is up, for it to appear on screen.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Runs the tasks that the worker has queued for the UI thread.
    void customEvent(QEvent* event) override;

private:
    // A file dialog handed to the UI thread; its answer is the worker's to
    // read once the hand-off says that it has run.
    struct PathChoice {
        UiHandoff::Pending pending;
        bool answered = false;
        QString path;
        // Completed once the dialog is on screen (painted, or, when it is
        // not a Qt window, a moment after it was asked for), or once it is
        // over.
        UiHandoff::Pending onScreen;
    };

    // Any thread: queues a task for the UI thread.
    void post(std::function<void()> task);

    // Worker thread: queues a file dialog and returns at once.
    std::shared_ptr<PathChoice> askForPath();

    // UI thread only.
    QString chooseFile();
    void areaTouched() { untouched = false; }
    // Tells a worker waiting for the file dialog to be on screen that it is.
    void dialogOnScreenNow();
    // Tells the observer of the texts that the worker passed over since the
    // last change, while the worker waits or after it has ended.
    void reportRepeats();
    // Runs `action` on the UI thread while the window is open; false when the
    // window had closed and nothing was done.
    bool whileOpen(const std::function<void()>& action);

    QFont font;
    QPlainTextEdit* txt;
    std::atomic<bool> win{false};
    int screen_width = 0;
    int screen_height = 0;
    std::string path;  // the worker's

    PathChooser chooser;
    SourceMaker makeSource;
    ShownObserver shownObserver;
    std::chrono::nanoseconds pace;
    static WorkerDeadline workerDeadline;

    // The worker's: the text it last had put in the area, and the moments at
    // which it showed that same text again since (kept only for an observer).
    // The UI thread reads them only while the worker waits or has ended.
    std::string lastShown;
    std::vector<Clock::time_point> repeats;
    // True while the area holds exactly what the worker last put there, as
    // it left it: set on the UI thread right after a replacement, cleared
    // there by anything else that changes the area (typing, selecting, the
    // cursor, scrolling) and when the window closes. The worker shows the
    // same text again without stopping for the UI thread only while it is
    // set; see showText().
    std::atomic<bool> untouched{false};
    // The worker's first file dialog, queued before its video source is made.
    std::shared_ptr<PathChoice> firstChoice;
    // UI thread: to be completed when the file dialog that is up appears on
    // screen, if it has not yet.
    UiHandoff::Pending dialogOnScreen;
    // Why the worker could not get its video source; empty when it could.
    // Written by the worker, read by the UI thread after joining it.
    std::string failure;
    // Set on the UI thread once the user has closed the window; the event loop
    // may still be running for a moment, but nothing more is shown.
    bool closed = false;

    // Tasks for the UI thread travel in this queue under our own lock; the
    // event that Qt carries over only says that there is work. Qt's event
    // queue synchronises inside Qt, where ThreadSanitizer cannot see it, so a
    // task carried in the event itself looks like a data race.
    std::mutex tasksMutex;
    std::deque<std::function<void()>> tasks;

    UiHandoff handoff;
    std::thread worker;
};
