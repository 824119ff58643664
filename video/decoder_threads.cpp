// Each decoding thread holds pictures of its own, several for the codecs that
// decode frames in parallel: on a machine with many processors, large frames
// would take gigabytes (8K UHD 10-bit HEVC: 1.0 GiB with 2 threads, 2.8 GiB
// with 16). The threads' pictures together are kept to the pixels of two
// frames of the largest size that opens, so that a file of that size takes
// what it takes on two processors on any machine, and smaller frames take
// as many threads as before.

#include "video/decoder_threads.h"

#include <algorithm>

#include "video/frame_limit.h"

namespace {

constexpr double kThreadsPixelBudget = 2 * kMaxFramePixels;
constexpr unsigned kMostThreads = 16;

}  // namespace

int decoderThreads(double framePixels, unsigned processors)
{
    // A size the file does not declare may be any that opens.
    const double pixels = framePixels > 0 ? std::min(framePixels, kMaxFramePixels) : kMaxFramePixels;
    const auto fitting = static_cast<unsigned>(kThreadsPixelBudget / pixels);
    return static_cast<int>(std::max(1u, std::min({processors, kMostThreads, fitting})));
}
