// One input through the video source and the worker, and the rules every run
// must keep.

#include "fuzz/video_path.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/input_file.h"
#include "fuzz/recording_display.h"
#include "video/opencv_video_source.h"
#include "worker/worker.h"

namespace {

[[noreturn]] void brokenRule(const std::string& rule)
{
    std::fprintf(stderr, "video path: %s\n", rule.c_str());
    // abort() need not flush open streams, so the rule is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// The rule text is built by the caller even when the rule holds.
void check(bool kept, const std::string& rule)
{
    if (!kept)
        brokenRule(rule);
}

}  // namespace

VideoPathRun runVideoPath(const std::uint8_t* data, std::size_t size)
{
    const InputFile file(data, size);
    RecordingDisplay display(file.path());
    {
        // The source lets go of the file before the file goes.
        OpenCvVideoSource source;
        // What ends playback is the display: its pause() returns false once the text frames shown
        // reach a third of the reads, rounded up, so 7 reads give 3 text frames.
        runWorker(display, source, std::chrono::nanoseconds::zero());
    }

    VideoPathRun run;
    // The display counts each dialog it answers: one means the path was accepted, a second means
    // the worker came back for another.
    run.opened = display.dialogs() == 1;
    run.framesRead = display.framesRead();
    run.textFrames = display.textFrames();
    run.textDigest = display.textDigest();

    if (const auto& malformed = display.malformed())
        brokenRule(*malformed);
    if (!run.opened) {
        // Also catches a count of zero, or a third dialog after the empty answer that stands for a
        // cancel.
        check(display.dialogs() == 2 && display.quitRequested(),
              "a file that did not open brings the dialog back once, and its cancel quits");
        check(run.framesRead == 0, "a file that did not open shows no loading message");
    }
    check(run.framesRead <= kMaxFramesRead, "at most " + std::to_string(kMaxFramesRead) +
                                                " reads after the probe, " + std::to_string(run.framesRead) +
                                                " made");
    check(run.textFrames <= kMaxTextFrames, "at most " + std::to_string(kMaxTextFrames) + " text frames");
    return run;
}
