// A stream may grow midway, past the size its threads were chosen for (a new
// sequence header in a raw stream). The decoder decodes no picture over the
// size that its threads fit in the budget (FFmpeg's max_pixels); the blocks
// are kept to that too, for what allocates beside the pictures, or to a
// picture of the frames' own size, padded, in the widest format a decoder
// gives, where that is more.

#include "video/decoder_blocks.h"

#include <algorithm>

#include "video/frame_limit.h"

namespace {

// FFmpeg pads a picture's rows and columns, for its wide instructions, by
// less than this many pixels each way: far more than the picture itself in
// a frame a pixel or two wide.
constexpr double kPaddingPixels = 64;

}  // namespace

std::size_t decoderBlockBytes(double maxPixels, double width, double height)
{
    const double padded = (width + kPaddingPixels) * (height + kPaddingPixels);
    const std::size_t limit = pictureBlockBytes(kMaxFramePixels);
    return std::min(
        std::max(pictureBlockBytes(std::min(maxPixels, kMaxFramePixels)), ownPictureBlockBytes(padded)),
        limit);
}
