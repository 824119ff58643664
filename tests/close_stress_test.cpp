// The real window, closed at random moments of its life: during the dialog,
// while loading, at the step to playback and during playback. Every time the
// worker must end (a generous limit: how fast is the benchmarks' business),
// no UI action may run once the event loop has ended, and nothing may be
// printed. Playback runs at a short pace, so that the moments around it come
// quickly; they stand in the same relation to the pace as in the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tests/support/clip_maker.h"
#include "tests/support/output_capture.h"
#include "video/opencv_video_source.h"
#include "window/change_video.h"
#include "worker/progress_message.h"
#include "worker/silence_video_libraries.h"
#include "worker/worker.h"

namespace {

using Clock = std::chrono::steady_clock;

// As the program itself does: the toolkit's diagnostics are dropped.
void discardMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// 12 frames: the worker reads 11 after the probe (11 progress messages) and
// plays 4 distinct text frames, so every display update changes the text.
constexpr int kClipFrames = 12;
constexpr int kFramesRead = kClipFrames - 1;
constexpr int kRuns = 240;
constexpr int kPaceMs = 5;
constexpr std::chrono::milliseconds kPace{kPaceMs};

enum class Moment {
    JustAfterStart,     // a few milliseconds after the loop starts
    DialogCancelled,    // the dialog is closed instead of answered
    WhileDialogOpen,    // the window closes while the dialog is up
    Loading,            // after some progress message
    LoadingToPlayback,  // around the first text frame, one pace after the last message
    Playback,           // after some text frame
};
constexpr int kMoments = 6;

const char* describe(Moment moment)
{
    switch (moment) {
    case Moment::JustAfterStart:
        return "just after start";
    case Moment::DialogCancelled:
        return "dialog cancelled";
    case Moment::WhileDialogOpen:
        return "while the dialog is open";
    case Moment::Loading:
        return "during loading";
    case Moment::LoadingToPlayback:
        return "at the step from loading to playback";
    case Moment::Playback:
        return "during playback";
    }
    return "";
}

// One run's plan: when it closes, drawn from the seeded generator.
struct Plan {
    Moment moment;
    int after = 0;             // progress messages or text frames shown before the close
    int delayMs = -1;          // after that, -1: at once, inside the display update
    bool answerDialog = true;  // WhileDialogOpen: the dialog still returns the file

    std::string text() const
    {
        std::ostringstream out;
        out << describe(moment) << ", after " << after << " updates, delay " << delayMs << " ms"
            << (answerDialog ? "" : ", dialog cancelled");
        return out.str();
    }
};

Plan draw(std::mt19937& random)
{
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Plan plan{static_cast<Moment>(between(0, kMoments - 1))};
    switch (plan.moment) {
    case Moment::JustAfterStart:
        plan.delayMs = between(0, 3);
        break;
    case Moment::DialogCancelled:
        break;
    case Moment::WhileDialogOpen:
        plan.answerDialog = between(0, 1) == 1;
        break;
    case Moment::Loading:
        plan.after = between(1, kFramesRead);
        plan.delayMs = between(-1, 2);
        break;
    case Moment::LoadingToPlayback:
        plan.after = kFramesRead;
        plan.delayMs = between(kPaceMs * 4 / 5, kPaceMs * 6 / 5);
        break;
    case Moment::Playback:
        plan.after = between(1, 6);
        plan.delayMs = between(-1, kPaceMs);
        break;
    }
    return plan;
}

// Ends the process with a message on the real standard error should one run
// hang; otherwise a hang would only show, much later, as a CTest timeout.
class Watchdog {
public:
    explicit Watchdog(Clock::duration limit) : limit_(limit), errorFd_(::dup(2)), thread_([this] { watch(); })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
        ::close(errorFd_);
    }

    void arm(std::string what)
    {
        {
            std::lock_guard lock(mutex_);
            what_ = std::move(what);
            deadline_ = Clock::now() + limit_;
            armed_ = true;
        }
        changed_.notify_all();
    }

    void disarm()
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (armed_ && Clock::now() >= deadline_) {
                const std::string message = "close stress test: hung in " + what_ + "\n";
                [[maybe_unused]] const ssize_t written = ::write(errorFd_, message.data(), message.size());
                std::_Exit(1);
            }
            if (armed_)
                changed_.wait_until(lock, deadline_);
            else
                changed_.wait(lock);
        }
    }

    const Clock::duration limit_;
    const int errorFd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool armed_ = false;
    Clock::time_point deadline_;
    std::string what_;
    std::thread thread_;  // last: starts once everything else is set
};

struct Outcome {
    Moment moment;
    std::string plan;
    bool closed = false;              // the planned close happened
    Clock::duration closeToReturn{};  // from the close to run() returning
    int lateActions = 0;              // UI actions after the event loop ended
};

Outcome runOnce(const std::string& clip, const Plan& plan)
{
    Outcome outcome{plan.moment, plan.text()};
    std::optional<Clock::time_point> closedAt;
    bool loopEnded = false;
    int progressShown = 0;
    int framesShown = 0;
    ChangeVideo* window = nullptr;

    const auto closeWindow = [&] {
        if (closedAt)
            return;
        closedAt = Clock::now();
        window->close();
    };
    const auto closeAfterDelay = [&] {
        if (plan.delayMs < 0)
            closeWindow();
        else
            QTimer::singleShot(plan.delayMs, window, closeWindow);
    };

    const auto answerDialog = [&](QWidget*) -> QString {
        if (loopEnded)
            ++outcome.lateActions;
        switch (plan.moment) {
        case Moment::DialogCancelled:
            closedAt = Clock::now();
            return {};
        case Moment::WhileDialogOpen:
            closeWindow();
            return plan.answerDialog ? QString::fromStdString(clip) : QString();
        default:
            return QString::fromStdString(clip);
        }
    };
    ChangeVideo changeVideo(answerDialog, newOpenCvVideoSource);
    changeVideo.setWork(
        [](PlayerDisplay& display, VideoSource& source) { runWorker(display, source, kPace); });
    window = &changeVideo;

    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [&] { loopEnded = true; });
    const QPlainTextEdit* txt = changeVideo.textArea();
    QObject::connect(txt, &QPlainTextEdit::textChanged, window, [&] {
        if (loopEnded) {
            ++outcome.lateActions;
            return;
        }
        const bool progress = txt->toPlainText().toStdString().starts_with(kProgressPrefix);
        const int shown = progress ? ++progressShown : ++framesShown;
        switch (plan.moment) {
        case Moment::Loading:
        case Moment::LoadingToPlayback:
            if (progress && shown == plan.after)
                closeAfterDelay();
            break;
        case Moment::Playback:
            if (!progress && shown == plan.after)
                closeAfterDelay();
            break;
        default:
            break;
        }
    });
    if (plan.moment == Moment::JustAfterStart)
        QTimer::singleShot(plan.delayMs, window, closeWindow);

    changeVideo.run();
    const Clock::time_point returned = Clock::now();

    // Whatever the worker left queued for the UI thread is delivered now; by
    // design none of it may act any more.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    outcome.closed = closedAt.has_value();
    if (closedAt)
        outcome.closeToReturn = returned - *closedAt;
    return outcome;
}

// Closes the window on `clip` at `kRuns` moments drawn from `seed`, checking
// every run.
void closeAtRandomMoments(const std::string& clip, unsigned seed)
{
    qInstallMessageHandler(discardMessage);
    std::mt19937 random(seed);
    std::vector<Outcome> outcomes;
    std::string output;
    {
        Watchdog watchdog(std::chrono::seconds(10));
        OutputCapture capture;
        for (int run = 0; run < kRuns; ++run) {
            const Plan plan = draw(random);
            watchdog.arm("run " + std::to_string(run) + ": " + plan.text());
            outcomes.push_back(runOnce(clip, plan));
            watchdog.disarm();
        }
        output = capture.take();
    }

    int drawn[kMoments] = {};
    for (size_t run = 0; run < outcomes.size(); ++run) {
        const Outcome& o = outcomes[run];
        ++drawn[static_cast<int>(o.moment)];
        SCOPED_TRACE("run " + std::to_string(run) + ": " + o.plan);
        EXPECT_TRUE(o.closed) << "the loop ended before the planned close";
        EXPECT_LT(o.closeToReturn, std::chrono::seconds(5));
        EXPECT_EQ(o.lateActions, 0);
    }
    EXPECT_EQ(output, "") << "the program must print nothing";
    for (int moment = 0; moment < kMoments; ++moment)
        EXPECT_GE(drawn[moment], kRuns / kMoments / 2) << describe(static_cast<Moment>(moment));
}

// The clip's frames are flat, frame i at grey level i * 20, so that every
// text frame differs from the one before.
std::string flatClip(const std::string& name, cv::Size size)
{
    return writeClip(name, kClipFrames, size,
                     [size](int i) { return flatFrame(size, static_cast<unsigned char>(i * 20)); });
}

TEST(CloseAtAnyMoment, WorkerEndsPromptlyAndNoUiActionRunsAfterTheLoop)
{
    closeAtRandomMoments(flatClip("close-stress.avi", {64, 48}), 20261215);
}

// Frames of 2 x 4096 pixels: text frames of the most rows kept.
TEST(CloseAtAnyMoment, AlsoWithFramesFarTallerThanWide)
{
    closeAtRandomMoments(flatClip("close-stress-tall.avi", {2, 4096}), 4096);
}

}  // namespace
