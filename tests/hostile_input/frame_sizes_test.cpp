// Frames of every size the player may meet: from the ordinary clip to one too
// wide for a row of text, far taller than wide, and the largest that opens;
// and the decoder's threads, chosen for the frame size.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/hostile_case.h"
#include "textframe/frame_to_text.h"
#include "video/opencv_video_source.h"
#include "worker/silence_video_libraries.h"

namespace {

// 48 frames of 160 x 120 (69 rows of text): the healthy clip the damaged ones
// are made from.
std::string healthyMp4()
{
    return ffmpeg("healthy.mp4");
}

const HostileCase kSizeCases[] = {
    {.name = "healthy_clip",
     .make = healthyMp4,
     .outcome = Outcome::Plays,
     .minFramesRead = 47,
     .maxFramesRead = 47,
     .lastPercent = "95%",
     .textRows = 69,
     .rule = "the undamaged clip: 47 frames after the probe, the last message at 46 of 48"},
    {.name = "too_wide_for_one_row",
     .make = [] { return ffmpeg("wide.mp4"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 3,
     .maxFramesRead = 3,
     .textRows = 0,
     .rule = "a frame too wide for a single row of text gives an empty text frame"},
    {.name = "uhd_3840x2160",
     .make = [] { return ffmpeg("uhd.mp4"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 3,
     .maxFramesRead = 3,
     .lastPercent = "50%",
     .textRows = 51,
     .rule = "a 3840 x 2160 frame gives 51 rows"},
    // Frames far taller than wide: 188,416 rows in full for 2 x 4096, 35 MB of
    // text per frame; only the top rows are kept.
    {.name = "tall_h264_mp4",
     .make = [] { return ffmpeg("tall.mp4"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 23,
     .maxFramesRead = 23,
     .lastPercent = "91%",
     .textRows = kMaxTextRows,
     .rule = "2 x 4096 H.264 in MP4: the top rows"},
    {.name = "tall_vp9_webm",
     .make = [] { return ffmpeg("tall.webm"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 23,
     .maxFramesRead = 23,
     .textRows = kMaxTextRows,
     .rule = "2 x 4096 VP9 in WebM: the top rows"},
    {.name = "tall_mpeg4_avi",
     .make = [] { return ffmpeg("tall.avi"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 23,
     .maxFramesRead = 23,
     .lastPercent = "91%",
     .textRows = kMaxTextRows,
     .rule = "2 x 4096 MPEG-4 in AVI: the top rows"},
    {.name = "tall_odd_ffv1_mkv",
     .make = [] { return ffmpeg("tall.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 23,
     .maxFramesRead = 23,
     .textRows = kMaxTextRows,
     .rule = "3 x 4097 grey FFV1 in Matroska: the top rows"},
    {.name = "sliver_1x200000_ffv1_mkv",
     .make = [] { return ffmpeg("sliver.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 3,
     .maxFramesRead = 3,
     .textRows = kMaxTextRows,
     .rule = "1 x 200,000 pixels, 18.4 million rows (3.4 GB of text) in full: the top rows",
     // Each row padded to 64 pixels or more: as many threads as there are
     // processors, and blocks for pictures of this size all the same.
     .processors = 16},
    // The largest frame that opens is 8K UHD, and the largest block that the
    // video library may allocate is one such frame in 8-bit RGBA.
    {.name = "uhd8k_rgba_png_mkv",
     .make = [] { return ffmpeg("uhd8k-rgba.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 1,
     .maxFramesRead = 1,
     .textRows = 51,
     .rule = "7680 x 4320 RGBA, the largest frame and the largest picture the library may decode: plays",
     // Decoded on one thread, as the largest frames are, and converted at
     // full size: seconds on a busy machine, more under the sanitizers.
     .timeBound = std::chrono::seconds(30)},
    // 16-bit RGBA takes twice the bytes of 8-bit RGBA a picture, more than
    // a thread's share of the pictures on 16 threads.
    {.name = "deep_rgba_1080p_on_16_processors",
     .make = [] { return ffmpeg("deep-rgba-1080p.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 3,
     .maxFramesRead = 3,
     .textRows = 51,
     .rule = "1920 x 1080 in 16-bit RGBA, on as many threads as 1080p gets: plays",
     .processors = 16},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(kSizeCases), caseName<HostileCase>);

// The decoder's threads: one a processor, up to 16, and fewer for large
// frames, whose pictures each thread holds, so that memory stays bounded on a
// machine of any size.
struct ThreadsCase {
    const char* name = "";
    const char* fixture = "";
    unsigned processors = 0;
    int threads = 0;
};

void PrintTo(const ThreadsCase& c, std::ostream* out)
{
    *out << c.name;
}

class DecoderThreads : public testing::TestWithParam<ThreadsCase> {};

TEST_P(DecoderThreads, AsManyAsTheFrameSizeLets)
{
    const ThreadsCase c = GetParam();
    silenceVideoLibraries();
    OpenCvVideoSource source(c.processors);
    ASSERT_TRUE(source.open(ffmpeg(c.fixture)));
    EXPECT_EQ(source.decodingThreads(), c.threads);
}

const ThreadsCase kThreadsCases[] = {
    {.name = "small_frames_on_16_processors", .fixture = "small.mkv", .processors = 16, .threads = 16},
    {.name = "small_frames_on_64_processors", .fixture = "small.mkv", .processors = 64, .threads = 16},
    {.name = "small_frames_on_2_processors", .fixture = "small.mkv", .processors = 2, .threads = 2},
    {.name = "processors_unknown", .fixture = "small.mkv", .processors = 0, .threads = 1},
    // 4K H.264 that keeps two pictures: each of the 16 threads fits the
    // memory budget.
    {.name = "uhd4k_on_16_processors", .fixture = "uhd.mp4", .processors = 16, .threads = 16},
    // 8K PNG, whose sample format only the decoder knows: counted in the
    // widest, two threads fit.
    {.name = "uhd8k_on_16_processors", .fixture = "uhd8k-rgba.mkv", .processors = 16, .threads = 2},
    {.name = "uhd8k_on_2_processors", .fixture = "uhd8k-rgba.mkv", .processors = 2, .threads = 2},
    // MPEG-TS declares no size: the bitstream's own headers tell it.
    {.name = "size_undeclared_small_on_16_processors",
     .fixture = "small.ts",
     .processors = 16,
     .threads = 16},
    {.name = "size_undeclared_uhd4k_on_16_processors", .fixture = "uhd.ts", .processors = 16, .threads = 16},
};

INSTANTIATE_TEST_SUITE_P(Files, DecoderThreads, testing::ValuesIn(kThreadsCases), caseName<ThreadsCase>);

}  // namespace
