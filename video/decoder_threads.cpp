// Each decoding thread holds pictures of its own, several for the codecs that
// decode frames in parallel: on a machine with many processors, large frames
// would take gigabytes (24 frames of 8K UHD 10-bit HEVC: 972 MiB with one
// thread, 1081 MiB with 2, 2843 MiB with 16). The threads' frames together
// are kept to one and a half frames of the largest size that opens: one
// thread for frames over two thirds of 8K UHD, 6 for 4K UHD, and up to 16 for
// 1080p and smaller: on 2 processors only the largest frames lose a thread.

#include "video/decoder_threads.h"

#include <algorithm>

#include "video/frame_limit.h"

namespace {

constexpr double kThreadsPixelBudget = 1.5 * kMaxFramePixels;
constexpr unsigned kMostThreads = 16;

}  // namespace

int decoderThreads(double framePixels, unsigned processors)
{
    const unsigned wanted = std::min(processors, kMostThreads);
    if (framePixels <= 0)
        return static_cast<int>(std::max(1u, wanted));
    const auto fitting = static_cast<unsigned>(kThreadsPixelBudget / std::min(framePixels, kMaxFramePixels));
    return static_cast<int>(std::max(1u, std::min(wanted, fitting)));
}
