// The worker's life: the file dialog until a file opens, loading with its
// progress, then the text frames in a loop at the pace, until the window closes.

#include "worker/worker.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "worker/progress_message.h"

namespace {

// With nothing to show, the worker only waits for the window to close; each
// wait ends early on the close, so its length only bounds how often it wakes.
constexpr std::chrono::hours kIdleWait{1};

enum class Choice { Opened, Ended };

// Shows the dialog until the chosen file opens. A cancelled dialog quits the
// program; a closed window just ends the worker.
Choice chooseAndOpen(PlayerDisplay& display, VideoSource& source)
{
    for (;;) {
        const std::optional<std::string> path = display.selectPath();
        if (!path)
            return Choice::Ended;
        // The cancelled dialog's answer: no source is asked to open it.
        if (path->empty()) {
            display.requestQuit();
            return Choice::Ended;
        }
        if (source.open(*path))
            return Choice::Opened;
        if (!display.running())
            return Choice::Ended;
    }
}

// Reads the opened file to its end (or to the loading limit), keeping every
// kSamplingStep-th frame as text and showing the progress after every read.
// Returns false when the window closed under it.
bool loadTextFrames(PlayerDisplay& display, VideoSource& source, std::vector<std::string>& fps)
{
    // The first frame is only a probe that the file delivers frames at all.
    std::string text;
    const bool open = source.read(text);
    const double numfps = std::min(source.frameCount(), kFrameTotalCap);

    int m = 0;
    while (open && display.running()) {
        const bool sampled = m % kSamplingStep == 0;
        // A frame that is passed over only needs decoding; the costly
        // conversion to BGR is left to the frames that become text.
        if (!source.grab() || (sampled && !source.retrieveText(text)))
            break;
        if (sampled)
            fps.push_back(std::move(text));
        if (!display.showText(progressMessage(m, numfps)))
            return false;
        ++m;
        if (sampled && m > kLoadingLimit)
            break;
    }
    return display.running();
}

void playTextFrames(PlayerDisplay& display, const std::vector<std::string>& fps,
                    std::chrono::nanoseconds pace)
{
    if (fps.empty()) {
        // Nothing to show: the window stays as it is until it is closed.
        while (display.pause(kIdleWait)) {
        }
        return;
    }
    for (;;) {
        for (const std::string& text : fps) {
            if (!display.pause(pace) || !display.showText(text))
                return;
        }
    }
}

}  // namespace

void runWorker(PlayerDisplay& display, VideoSource& source, std::chrono::nanoseconds pace)
{
    // An exception that gets this far (an allocation that failed, one of the
    // video library's) ends the worker as any other failure does: silently,
    // the window left as it is until it is closed. Let out of the thread, it
    // would end the process with a message on the console.
    try {
        if (chooseAndOpen(display, source) != Choice::Opened)
            return;
        std::vector<std::string> fps;
        if (!loadTextFrames(display, source, fps))
            return;
        playTextFrames(display, fps, pace);
    } catch (...) {
    }
}
