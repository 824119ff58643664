#pragma once

// The fuzz entry: one input, as a file, through the player's whole video
// path.

#include <cstddef>
#include <cstdint>

/// What the worker did with one input.
struct VideoPathRun {
    bool opened = false;  // false: the dialog came back, as for a file that cannot be opened
    int framesRead = 0;   // after the probe, one loading message each
    int textFrames = 0;
    std::uint64_t textDigest = 0;  // of the text frames, to compare two builds
};

/// Runs one input through the player's video path, as the program would run
/// the same bytes chosen in its dialog: the input becomes a file (in memory
/// where the platform allows), opened by the player's own video source, and
/// the worker opens it, probes it, reads its frame count and loads it, every
/// third frame becoming a text frame, up to the program's own limits; it then
/// plays each text frame once, without the pace, and the window closes.
/// A run that breaks one of the player's rules (more reads or text frames
/// than the limits allow, a malformed loading message or text frame, a
/// dialog that comes back for a file that opened) prints the rule on
/// standard error and aborts, so that the fuzzer counts it as a crash and a
/// regression test fails. Call silenceVideoLibraries() once before the
/// first run.
VideoPathRun runVideoPath(const std::uint8_t* data, std::size_t size);
