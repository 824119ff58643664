#pragma once

// One file loaded by the worker with the real OpenCV/FFmpeg video source,
// against a scripted display, and what came of it.

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

/// Loading any file must end within this.
inline constexpr std::chrono::seconds kTimeBound{10};

enum class Outcome {
    DialogAgain,  // the file did not open and the dialog came back
    StaysBlack,   // the file opened but gave no frame after the probe: nothing is shown
    Plays,        // frames were read and the first text frame was shown
};

std::ostream& operator<<(std::ostream& out, Outcome outcome);

/// What the worker did with one file.
struct Loaded {
    Outcome outcome;
    std::vector<std::string> progress;  // one message per frame read
    std::string firstTextFrame;         // the first shown in playback
    std::string output;                 // printed on stdout or stderr meanwhile
    std::chrono::duration<double> took;
    double peakGrowthMib;  // -1 where it cannot be measured
};

/// Answers the dialog with `path`, then (if it comes back) cancels it; closes
/// the window at the second wait of playback, just after the first text
/// frame. The video source decodes as on a machine of `processors`
/// processors.
Loaded load(const std::string& path, unsigned processors = std::thread::hardware_concurrency());
