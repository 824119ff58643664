#pragma once

// The worker: choosing, loading and playing, written against the display and
// the video source interfaces (no Qt, no video input).

#include <chrono>

#include "worker/player_display.h"
#include "worker/video_source.h"

/// The wait before each text frame during playback.
inline constexpr std::chrono::nanoseconds kPlaybackPace = std::chrono::milliseconds(125);

/// The worker's whole life, on its own thread: asks for a file until one
/// opens (a cancelled dialog quits the program), loads it while showing the
/// progress, turning every third frame into a text frame, then plays the text
/// frames in a loop, waiting `pace` before each, until the window closes.
/// Tests pass a shorter pace so that they need not sit through the real one.
void runWorker(PlayerDisplay& display, VideoSource& source, std::chrono::nanoseconds pace = kPlaybackPace);
