#pragma once

// How many threads the video decoder may use, and how large a block FFmpeg
// may allocate while it decodes with them.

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

/// The decoder's threads for frames of `framePixels` pixels on a machine with
/// `processors` processors: one a processor, as FFmpeg would take, up to the
/// 16 it advises, but no more than the memory that each thread's own
/// pictures take allows. `framePixels` 0 (not known yet): as many as the
/// processors allow.
int decoderThreads(double framePixels, unsigned processors);

/// The largest block that FFmpeg may allocate while the decoder runs
/// `threads` threads on frames of `width` x `height`: a picture of the
/// largest size for which decoderThreads() gives that many threads, or one of
/// the frames' own size with the padding FFmpeg adds to its rows and columns
/// in 16-bit RGBA (ownPictureBlockBytes), whichever is larger, and never more
/// than one at the pixel limit in 8-bit RGBA. A stream that grows midway past
/// it fails to decode there, rather than each thread holding pictures of the
/// larger size.
std::size_t decoderBlockBytes(int threads, double width, double height);
