#pragma once

// The picture's size and sample format that a VP9 key frame's header says
// (FFmpeg's VP9 parser reads neither).

#include <cstddef>
#include <cstdint>

struct Vp9Picture {
    int width = 0;
    int height = 0;
    int pixelFormat = -1;  // FFmpeg's AVPixelFormat; -1: no key frame, or unreadable
};

/// The uncompressed header of the VP9 frame at the start of `data` (a
/// packet, or the first frame of a superframe), if it is a key frame.
Vp9Picture vp9KeyFramePicture(const std::uint8_t* data, std::size_t size);
