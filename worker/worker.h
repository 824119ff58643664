#pragma once

// The worker: choosing, loading and playing, written against the display and
// the video source interfaces (no Qt, no video input), and the rules that
// bound its loading.

#include <chrono>

#include "worker/player_display.h"
#include "worker/video_source.h"

/// The wait before each text frame during playback.
inline constexpr std::chrono::nanoseconds kPlaybackPace = std::chrono::milliseconds(125);

/// Every this many frames read while loading, counting from the first after
/// the probe, one becomes a text frame.
inline constexpr int kSamplingStep = 3;

/// Loading ends once more frames than this have been read, tested right
/// after a frame that became a text frame.
inline constexpr int kLoadingLimit = 6000;

/// The largest frame total that the progress is counted against; a file
/// that claims more counts as this many.
inline constexpr double kFrameTotalCap = 6000;

/// The most text frames that loading makes: one every kSamplingStep reads,
/// up to and including the first taken at or past the loading limit.
inline constexpr int kMaxTextFrames = (kLoadingLimit + kSamplingStep - 1) / kSamplingStep + 1;

/// The most frames that loading reads after the probe: the last of them
/// becomes the text frame that passes the limit.
inline constexpr int kMaxFramesRead = (kMaxTextFrames - 1) * kSamplingStep + 1;

/// The worker's whole life, on its own thread: asks for a file until one
/// opens (a cancelled dialog quits the program), loads it while showing the
/// progress, turning every kSamplingStep-th frame into a text frame, then
/// plays the text frames in a loop, waiting `pace` before each, until the
/// window closes. An exception from the source or the display ends it
/// there, without a word. Tests pass a shorter pace so that they need not sit
/// through the real one.
void runWorker(PlayerDisplay& display, VideoSource& source, std::chrono::nanoseconds pace = kPlaybackPace);
