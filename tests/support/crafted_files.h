#pragma once

// Clips altered byte by byte into what a hostile file could hold.

#include <string>

/// A copy of the VP8 WebM fixture `source` (see ffmpeg()) whose first frame's own header claims
/// another width and height: the decoder's picture differs from the size the
/// stream declares.
std::string vp8WithFirstFrameClaiming(const std::string& name, const std::string& source, int width,
                                      int height);

/// A copy of the live Matroska fixture `source` followed by a cluster whose one
/// block declares 200,000,000 bytes: more than the video library may allocate,
/// and within what Matroska allows. The file then runs on to 16 GiB of zeros,
/// sparse (no disk space; under Wine the C library checks that the disk has
/// room for them), which a reader looking past the block for the next cluster
/// would scan to the end: far longer than a load may take.
std::string packetOverTheCap(const std::string& name, const std::string& source);
