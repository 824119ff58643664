// velbo-bench FILE [--play N | --close-at-read N]: runs the real player
// window on the current Qt platform, answers its file dialog with FILE, lets
// it load FILE and play N text frames (16 unless told), or closes it while it
// loads, when the Nth progress message shows; then prints one line of
// key=value figures:
//   load_seconds           file chosen -> first text frame shown
//   loaded_seconds         file chosen -> last progress message shown (or
//                          passed over, when the area already held it)
//   load_cpu_seconds       processor time of all the process's threads over
//                          load_seconds (less sensitive to a busy machine)
//   reads                  progress messages shown (frames read after the probe)
//   text_frames            text frames shown
//   last_progress          the percentage of the last progress message
//   play_interval_mean_ms  mean time between two text frames shown
//   play_interval_max_ms   longest time between two text frames shown
//   progress_wait_ms       time the worker spent in showing its progress
//                          messages, all of them together (the hand-offs to
//                          the UI thread and their waits; the rest is loading)
//   progress_wait_max_ms   the longest of those waits
//   close_ms               window closed -> worker ended and event loop left
//   peak_rss_kib           the process's peak resident memory
// With --close-at-read only reads, last_progress, close_ms and peak_rss_kib.
// Exits 1, with a message on stderr, when the file did not load and play (or
// was not still loading at the Nth read); when it did not open (the dialog
// came back) it first prints refused_seconds (file chosen -> dialog back) and
// peak_rss_kib.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "bench/process_usage.h"
#include "tests/support/forwarding_display.h"
#include "tests/support/watched_display.h"
#include "video/opencv_video_source.h"
#include "window/change_video.h"
#include "worker/progress_message.h"
#include "worker/silence_video_libraries.h"
#include "worker/worker.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultPlayFrames = 16;
constexpr int kGiveUpAfterSeconds = 900;

struct Figures {
    Clock::time_point chosen;
    double chosenCpu = 0;
    double firstFrameCpu = 0;
    Clock::time_point lastProgressAt;
    Clock::time_point firstFrameAt;
    Clock::time_point previousFrameAt;
    int dialogs = 0;
    int reads = 0;
    int textFrames = 0;
    std::string lastProgress = "none";
    std::vector<double> intervalsMs;
    Clock::time_point closedAt;
    bool closedAsPlanned = false;
    Clock::time_point refusedAt;  // the dialog came back
    double progressWaitMs = 0;
    double progressWaitMaxMs = 0;
};

// Passes every call on to the window, and adds up how long the worker waits
// in showing each progress message, on the worker's thread.
class TimedProgress final : public ForwardingDisplay {
public:
    TimedProgress(PlayerDisplay& display, Figures& figures) : ForwardingDisplay(display), figures_(figures) {}

    bool showText(const std::string& text) override
    {
        if (text.rfind(kProgressPrefix, 0) != 0)
            return display().showText(text);
        const Clock::time_point start = Clock::now();
        const bool shown = display().showText(text);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        figures_.progressWaitMs += ms;
        figures_.progressWaitMaxMs = std::max(figures_.progressWaitMaxMs, ms);
        return shown;
    }

private:
    Figures& figures_;
};

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

int usage()
{
    std::fprintf(stderr, "usage: velbo-bench FILE [--play N | --close-at-read N]\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(discardMessage);
    silenceVideoLibraries();
    QApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 && args.size() != 4)
        return usage();
    const QString file = args.at(1);
    int playFrames = kDefaultPlayFrames;
    int closeAtRead = 0;  // 0: play
    if (args.size() == 4) {
        bool ok = false;
        const int count = args.at(3).toInt(&ok);
        if (!ok || count < 1)
            return usage();
        if (args.at(2) == QStringLiteral("--play"))
            playFrames = count;
        else if (args.at(2) == QStringLiteral("--close-at-read"))
            closeAtRead = count;
        else
            return usage();
    }

    Figures f;
    // The first dialog gets the file; a second one means the file did not
    // open, and is cancelled so that the player quits. The video source is
    // linked in: the program loads it as a module while its dialog is up,
    // which a dialog answered at once would turn into a wait.
    ChangeVideo cvideo(
        [&f, &file](QWidget*) {
            if (++f.dialogs > 1) {
                f.refusedAt = Clock::now();
                return QString();
            }
            f.chosen = Clock::now();
            f.chosenCpu = cpuSeconds();
            return file;
        },
        newOpenCvVideoSource);
    // The watcher runs on the worker's thread; the window is closed on the UI
    // thread, while the worker waits, so that the worker's next call finds
    // it closed (unless the loop has already ended, when nothing would).
    const auto closeWindow = [&cvideo] {
        if (cvideo.running())
            QMetaObject::invokeMethod(&cvideo, &QWidget::close, Qt::BlockingQueuedConnection);
    };
    const auto closeAsPlanned = [&f, &closeWindow] {
        f.closedAsPlanned = true;
        f.closedAt = Clock::now();
        closeWindow();
    };
    const auto watch = [&f, playFrames, closeAtRead, &closeAsPlanned,
                        &closeWindow](const std::string& text, Clock::time_point shownAt) {
        if (text.rfind(kProgressPrefix, 0) == 0) {
            ++f.reads;
            f.lastProgressAt = shownAt;
            f.lastProgress = text.substr(kProgressPrefix.size());
            f.lastProgress.pop_back();  // the "%"
            if (f.reads == closeAtRead)
                closeAsPlanned();
            return;
        }
        if (closeAtRead > 0) {
            // Loading ended before the planned read.
            closeWindow();
            return;
        }
        if (++f.textFrames == 1) {
            f.firstFrameAt = shownAt;
            f.firstFrameCpu = cpuSeconds();
        } else {
            const std::chrono::duration<double, std::milli> interval = shownAt - f.previousFrameAt;
            f.intervalsMs.push_back(interval.count());
        }
        f.previousFrameAt = shownAt;
        if (f.textFrames == playFrames)
            closeAsPlanned();
    };
    cvideo.setWork([&watch, &f](PlayerDisplay& window, VideoSource& source) {
        TimedProgress timed(window, f);
        WatchedDisplay watched(timed, watch);
        runWorker(watched, source);
    });
    // A file that opens but never plays (no frames) would keep the window
    // open for good.
    QTimer::singleShot(std::chrono::seconds(kGiveUpAfterSeconds), &cvideo, [&cvideo] { cvideo.close(); });
    cvideo.run();
    const double closeMs = std::chrono::duration<double, std::milli>(Clock::now() - f.closedAt).count();

    if (f.dialogs > 1)
        std::printf("refused_seconds=%.3f peak_rss_kib=%ld\n", secondsBetween(f.chosen, f.refusedAt),
                    peakRssKib());
    if (!f.closedAsPlanned) {
        std::fprintf(stderr, "velbo-bench: %s did not %s (%d reads, %d text frames shown)\n",
                     file.toLocal8Bit().constData(), closeAtRead > 0 ? "load long enough" : "load and play",
                     f.reads, f.textFrames);
        return 1;
    }
    if (closeAtRead > 0) {
        std::printf("reads=%d last_progress=%s close_ms=%.1f peak_rss_kib=%ld\n", f.reads,
                    f.lastProgress.c_str(), closeMs, peakRssKib());
        return 0;
    }
    double mean = 0;
    double max = 0;
    for (const double ms : f.intervalsMs) {
        mean += ms;
        max = std::max(max, ms);
    }
    if (!f.intervalsMs.empty())
        mean /= static_cast<double>(f.intervalsMs.size());
    std::printf("load_seconds=%.3f loaded_seconds=%.3f load_cpu_seconds=%.3f reads=%d text_frames=%d "
                "last_progress=%s "
                "play_interval_mean_ms=%.1f play_interval_max_ms=%.1f progress_wait_ms=%.1f "
                "progress_wait_max_ms=%.2f close_ms=%.1f peak_rss_kib=%ld\n",
                secondsBetween(f.chosen, f.firstFrameAt), secondsBetween(f.chosen, f.lastProgressAt),
                f.firstFrameCpu - f.chosenCpu, f.reads, f.textFrames, f.lastProgress.c_str(), mean, max,
                f.progressWaitMs, f.progressWaitMaxMs, closeMs, peakRssKib());
    return 0;
}
