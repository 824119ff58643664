// Streams that break their promises: cut short, without a frame total, with
// frames that differ from what the stream declares, packets over the
// library's cap, and frames that grow midway.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/crafted_files.h"
#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hostile_case.h"
#include "textframe/frame_to_text.h"

namespace {

const HostileCase kStreamCases[] = {
    {.name = "mp4_cut_after_index",
     .make = [] { return cutShort(ffmpeg("index-at-front.mp4"), "cut-after-index.mp4", 0.5); },
     .outcome = Outcome::Plays,
     .minFramesRead = 5,
     .maxFramesRead = 40,
     .textRows = 69,
     .rule = "an MP4 with its index in front, cut in half: opens and plays the frames that were there"},
    {.name = "raw_h264_stream",
     .make = [] { return ffmpeg("raw.h264"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 47,
     .maxFramesRead = 47,
     .lastPercent = "0%",
     .textRows = 69,
     .rule = "a raw stream reports no frame total: the percentage stays 0 and loading goes on"},
    {.name = "single_frame",
     .make = [] { return ffmpeg("single.mp4"); },
     .outcome = Outcome::StaysBlack,
     .rule = "the probe takes the only frame: nothing to show"},
    {.name = "vp8_first_frame_narrower_than_stream",
     .make = [] { return vp8WithFirstFrameClaiming("vp8-narrower.webm", "vp8-64x48.webm", 26, 48); },
     .outcome = Outcome::StaysBlack,
     .rule = "the video library refuses a frame narrower than the stream says: a failed probe"},
    // OpenCV 4.6's FFmpeg reader, as released, hands out a frame of the
    // stream's size from a buffer of the picture's: 4000 rows copied from 2, a
    // crash. The OpenCV this program is built with refuses such a picture.
    {.name = "vp8_first_frame_shorter_than_stream",
     .make = [] { return vp8WithFirstFrameClaiming("vp8-shorter.webm", "vp8-64x4000.webm", 64, 2); },
     .outcome = Outcome::StaysBlack,
     .rule =
         "a frame shorter than the stream says is refused, as a narrower one is, and nothing is read past "
         "it: a failed probe"},
    {.name = "video_with_audio",
     .make = [] { return ffmpeg("with-audio.mp4"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 23,
     .maxFramesRead = 23,
     .textRows = 69,
     .rule = "an audio stream beside the video: the video plays"},
    // A packet larger than the video library may allocate: the read fails,
    // and the reader must not go on looking for the next one through the rest
    // of the file. Within the probe's reach (the first second), and past it.
    {.name = "packet_over_the_cap_after_a_second",
     .make = [] { return packetOverTheCap("over-cap.mkv", "live.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 23,
     .maxFramesRead = 24,
     .textRows = 69,
     .rule = "24 frames of 64 x 48, then a block of 200 MB in a file of 16 GiB: the frames play, promptly"},
    {.name = "packet_over_the_cap_after_ten_seconds",
     .make = [] { return packetOverTheCap("over-cap-later.mkv", "live-long.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 239,
     .maxFramesRead = 240,
     .textRows = 69,
     .rule = "240 frames of 64 x 48, then a block of 200 MB in a file of 16 GiB: the frames play, promptly"},
    {.name = "png_stream_growing_midway",
     .make =
         [] {
             const std::string small = ffmpeg("small.pngs");
             return concatenate("grows-midway.pngs", {small, ffmpeg("huge-frame.pngs"), small});
         },
     .outcome = Outcome::Plays,
     .minFramesRead = 5,
     .maxFramesRead = 5,
     .textRows = 69,
     .rule = "a stream of 64 x 48 pictures whose seventh is 16000 x 16000: loading stops there, before that "
             "picture is decoded",
     .peakGrowthBoundMib = 64},
    // The decoder's threads are chosen for the frames probed; each would go on
    // to hold pictures of the larger size: 2 GiB more on 16 threads.
    {.name = "hevc_stream_growing_to_uhd8k_midway",
     .make =
         [] {
             return concatenate("grows-to-uhd8k.hevc", {ffmpeg("small.hevc"), ffmpeg("uhd8k-10bit.hevc")});
         },
     .outcome = Outcome::Plays,
     .minFramesRead = 1,
     .maxFramesRead = 23,
     .textRows = 69,
     .rule = "24 frames of 64 x 48 10-bit HEVC, then 24 of 7680 x 4320, on 16 processors: the small frames "
             "play, and loading stops at the large ones before the threads hold them",
     .processors = 16},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(kStreamCases), caseName<HostileCase>);

}  // namespace
