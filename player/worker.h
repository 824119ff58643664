#pragma once

#include "player/player_display.h"
#include "player/video_source.h"

/// The worker's whole life, on its own thread: asks for a file until one
/// opens (a cancelled dialog quits the program), loads it while showing the
/// progress, turning every third frame into a text frame, then plays the text
/// frames in a loop, one every 0.125 s, until the window closes.
void runWorker(PlayerDisplay& display, VideoSource& source);
