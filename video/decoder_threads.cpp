// Each decoding thread holds pictures of its own, several for the codecs that
// decode frames in parallel: on a machine with many processors, large frames
// would take gigabytes (24 frames of 8K UHD 10-bit HEVC: 972 MiB with one
// thread, 1081 MiB with 2, 2843 MiB with 16). The threads' frames together
// are kept to one and a half frames of the largest size that opens: one
// thread for frames over two thirds of 8K UHD, 6 for 4K UHD, and up to 16 for
// 1080p and smaller: on 2 processors only the largest frames lose a thread.
// A stream may grow midway, past the size its threads were chosen for (a new
// sequence header in a raw stream), and each thread would then hold pictures
// of the larger size: the blocks FFmpeg may allocate are kept to the largest
// picture that many threads could have been given, or to a picture of the
// frames' own size, padded, in the widest format a decoder gives, where that
// is more.

#include "video/decoder_threads.h"

#include <algorithm>

#include "video/frame_limit.h"

namespace {

constexpr double kThreadsPixelBudget = 1.5 * kMaxFramePixels;
constexpr unsigned kMostThreads = 16;
// FFmpeg pads a picture's rows and columns, for its wide instructions, by
// less than this many pixels each way: far more than the picture itself in
// a frame a pixel or two wide.
constexpr double kPaddingPixels = 64;

}  // namespace

int decoderThreads(double framePixels, unsigned processors)
{
    const unsigned wanted = std::min(processors, kMostThreads);
    if (framePixels <= 0)
        return static_cast<int>(std::max(1u, wanted));
    const auto fitting = static_cast<unsigned>(kThreadsPixelBudget / std::min(framePixels, kMaxFramePixels));
    return static_cast<int>(std::max(1u, std::min(wanted, fitting)));
}

std::size_t decoderBlockBytes(int threads, double width, double height)
{
    const double share = kThreadsPixelBudget / std::max(threads, 1);
    const double padded = (width + kPaddingPixels) * (height + kPaddingPixels);
    const std::size_t limit = pictureBlockBytes(kMaxFramePixels);
    return std::min(
        std::max(pictureBlockBytes(std::min(share, kMaxFramePixels)), ownPictureBlockBytes(padded)), limit);
}
