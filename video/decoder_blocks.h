#pragma once

// How large a block FFmpeg may allocate: while a file opens, and while the
// decoder runs on the threads that the memory budget gave it.

#include <cstddef>

/// The largest block that FFmpeg may allocate for pictures of `pixels`
/// pixels: one in 8-bit RGBA, 4 bytes a pixel (OpenCV's BGR copy of it takes
/// 3, a plane of 16-bit samples 2), and room for the padding of its rows.
constexpr std::size_t pictureBlockBytes(double pixels)
{
    return static_cast<std::size_t>(pixels) * 4 + (std::size_t{1} << 20);
}

/// The largest block for a picture of `pixels` pixels in the widest format
/// that FFmpeg's decoders give, 16-bit RGBA (8 bytes a pixel, as PNG, TIFF
/// and DPX decode their 16-bit pictures with alpha).
constexpr std::size_t ownPictureBlockBytes(double pixels)
{
    return pictureBlockBytes(2 * pixels);
}

/// The largest block that FFmpeg may allocate while the decoder decodes
/// frames of `width` x `height`, with no picture over `maxPixels` (the
/// largest its threads fit in the memory budget, memory_budget.h): a picture
/// of that size, or one of the frames' own size with the padding FFmpeg adds
/// to its rows and columns in 16-bit RGBA (ownPictureBlockBytes), whichever
/// is larger, and never more than one at the pixel limit in 8-bit RGBA.
std::size_t decoderBlockBytes(double maxPixels, double width, double height);
