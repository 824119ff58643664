#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include "player/player_display.h"
#include "player/ui_handoff.h"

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

    /// Told, on the UI thread, of every text that the worker has had shown,
    /// right after the text area has been made to hold it (also when it held
    /// it already and nothing needed redrawing).
    using ShownObserver = std::function<void(const std::string& text)>;

    /// Builds the window, centred on the primary screen. `chooser` replaces
    /// the file dialog (tests and benchmarks answer it themselves).
    explicit ChangeVideo(PathChooser chooser = {});
    ~ChangeVideo() override;

    /// Shows the window, starts the worker and runs the event loop until the
    /// window is closed or a quit is requested; then stops the worker and
    /// waits for it.
    void run();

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
    /// Runs the tasks that the worker has queued for the UI thread.
    void customEvent(QEvent* event) override;

private:
    // Any thread: queues a task for the UI thread.
    void post(std::function<void()> task);

    // UI thread only.
    void replaceText(const std::string& text);
    QString chooseFile();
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
    ShownObserver shownObserver;
    // What the worker last put in the text area, while nobody else has changed
    // it: replacing a text with the same text is skipped.
    std::string shown;
    bool shownIsCurrent = false;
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
