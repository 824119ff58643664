#pragma once

// Quieting OpenCV's and FFmpeg's logging.

/// Keeps OpenCV and FFmpeg from logging to the console: a desktop program has
/// no console to talk to, and broken files make both chatty. Call it first
/// thing in main(), before other threads start (it sets an environment
/// variable, which is not safe while another thread may read the
/// environment) and before the first video is opened.
void silenceVideoLibraries();
