// The blocks that FFmpeg may allocate beside the decoder's threads: a picture
// of the size the threads were chosen for always fits, and one that the
// stream grows to midway, too large for that many threads in the memory
// budget, does not.

#include <gtest/gtest.h>

#include <ostream>

#include "video/decoder_blocks.h"
#include "video/memory_budget.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
}

namespace {

struct Size {
    double width = 0;
    double height = 0;
};

constexpr Size k1080p{1920, 1080};
constexpr Size kUhd4k{3840, 2160};
constexpr Size kUhd8k{7680, 4320};

struct BlockCase {
    const char* name = "";
    Size opened;  // the frames' size when the file opens
    unsigned processors = 0;
    Size later;  // a picture later in the stream, in 8-bit RGBA
    bool fits = false;
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class DecoderBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(DecoderBlocks, HoldWhatTheThreadsWereChosenFor)
{
    const BlockCase c = GetParam();
    // H.264 in 8-bit 4:2:0 that keeps two pictures, as x264 writes it fast.
    StreamHeaders headers;
    headers.found = true;
    headers.codec = AV_CODEC_ID_H264;
    headers.width = c.opened.width;
    headers.height = c.opened.height;
    headers.pixelFormat = AV_PIX_FMT_YUV420P;
    headers.decodedPictures = 2;
    const DecoderPlan plan = planDecoder(headers, c.processors);
    const std::size_t cap = decoderBlockBytes(plan.maxPixels, c.opened.width, c.opened.height);
    EXPECT_EQ(pictureBlockBytes(c.later.width * c.later.height) <= cap, c.fits)
        << plan.threads << " threads, blocks of at most " << cap << " bytes";
}

const BlockCase kBlockCases[] = {
    {.name = "same_size_1080p_on_16", .opened = k1080p, .processors = 16, .later = k1080p, .fits = true},
    {.name = "same_size_4k_on_16", .opened = kUhd4k, .processors = 16, .later = kUhd4k, .fits = true},
    {.name = "same_size_8k_on_16", .opened = kUhd8k, .processors = 16, .later = kUhd8k, .fits = true},
    {.name = "small_then_1080p_on_16", .opened = {64, 48}, .processors = 16, .later = k1080p, .fits = true},
    {.name = "small_then_4k_on_16", .opened = {64, 48}, .processors = 16, .later = kUhd4k, .fits = true},
    {.name = "small_then_8k_on_16", .opened = {64, 48}, .processors = 16, .later = kUhd8k, .fits = false},
    {.name = "4k_then_8k_on_16", .opened = kUhd4k, .processors = 16, .later = kUhd8k, .fits = false},
    {.name = "small_then_4k_on_2", .opened = {64, 48}, .processors = 2, .later = kUhd4k, .fits = true},
    {.name = "small_then_8k_on_2", .opened = {64, 48}, .processors = 2, .later = kUhd8k, .fits = true},
    // One thread may decode the largest frame that opens, and no larger.
    {.name = "small_then_8k_on_1", .opened = {64, 48}, .processors = 1, .later = kUhd8k, .fits = true},
    {.name = "8k_then_over_8k_on_1", .opened = kUhd8k, .processors = 1, .later = {7681, 4320}, .fits = false},
    // A frame a pixel wide takes rows padded to far more than its pixels:
    // blocks of its own size, padded, fit on any number of threads.
    {.name = "sliver_then_padded_sliver_on_16",
     .opened = {1, 200000},
     .processors = 16,
     .later = {64, 200000},
     .fits = true},
    {.name = "sliver_then_8k_on_16", .opened = {1, 200000}, .processors = 16, .later = kUhd8k, .fits = false},
};

INSTANTIATE_TEST_SUITE_P(Sizes, DecoderBlocks, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

}  // namespace
