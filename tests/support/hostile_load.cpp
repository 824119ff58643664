/*
 * Runs the worker once on one file and sums up the run. A ScriptedDisplay supplies the dialog's
 * answers and records what the worker shows, while OutputCapture and PeakGrowth measure around
 * runWorker. The display's records then decide the Outcome.
 */
#include "tests/support/hostile_load.h"

#include "tests/support/output_capture.h"
#include "tests/support/peak_growth.h"
#include "tests/support/scripted_display.h"
#include "video/opencv_video_source.h"
#include "worker/silence_video_libraries.h"
#include "worker/worker.h"

std::ostream& operator<<(std::ostream& out, Outcome outcome)
{
    switch (outcome) {
    case Outcome::DialogAgain:
        return out << "the dialog comes back";
    case Outcome::StaysBlack:
        return out << "stays black";
    case Outcome::Plays:
        return out << "plays";
    }
    return out;
}

Loaded load(const std::string& path, unsigned processors)
{
    silenceVideoLibraries();
    ScriptedDisplay display;
    display.answers = {path, ""};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.pauses.size() >= 2; };
    OpenCvVideoSource source(processors);

    Loaded loaded;
    const auto start = std::chrono::steady_clock::now();
    // Built before the capture and read after it has gone, so the measured stretch holds the whole
    // run.
    const PeakGrowth growth;
    {
        OutputCapture capture;
        runWorker(display, source);
        loaded.output = capture.take();
    }
    loaded.took = std::chrono::steady_clock::now() - start;
    loaded.peakGrowthMib = growth.mib();

    loaded.progress = display.progressMessages();
    const std::vector<std::string> frames = display.textFrames();
    // The dialog count is tested first: a second dialog gives DialogAgain even if text frames were
    // recorded.
    if (display.dialogs > 1)
        loaded.outcome = Outcome::DialogAgain;
    else if (frames.empty())
        loaded.outcome = Outcome::StaysBlack;
    else
        loaded.outcome = Outcome::Plays;
    if (!frames.empty())
        loaded.firstTextFrame = frames.front();
    return loaded;
}
