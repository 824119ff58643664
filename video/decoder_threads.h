#pragma once

// How many threads the video decoder may use.

/// The decoder's threads for frames of `framePixels` pixels on a machine with
/// `processors` processors: one a processor, as FFmpeg would take, up to the
/// 16 it advises, but no more than the memory that each thread's own
/// pictures take allows. `framePixels` 0 (not known yet): as many as the
/// processors allow.
int decoderThreads(double framePixels, unsigned processors);
