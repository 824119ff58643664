// Files that must not open: not videos, not readable, over the size limits, or
// paths that lead elsewhere. The dialog comes back, promptly and quietly.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#ifndef _WIN32  // named pipes
#include <sys/stat.h>
#endif

#include <opencv2/core/mat.hpp>

#include "tests/support/clip_maker.h"
#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hostile_case.h"
#include "video/opencv_video_source.h"
#include "worker/silence_video_libraries.h"

#ifndef _WIN32
#include "tests/support/pipe_writer.h"
#endif
#ifdef __linux__
#include "tests/support/path_swapper.h"
#include "tests/support/stuck_open_releaser.h"
#endif

namespace {

const HostileCase kRefusedCases[] = {
    {.name = "zero_byte_file",
     .make = [] { return writeBytes("empty.mp4", {}); },
     .outcome = Outcome::DialogAgain,
     .rule = "an empty file does not open"},
    {.name = "text_file",
     .make =
         [] {
             const std::string text = "Not a video.\nJust a few lines of text.\n";
             return writeBytes("notes.txt", Bytes(text.begin(), text.end()));
         },
     .outcome = Outcome::DialogAgain,
     .rule = "a text file does not open"},
    {.name = "directory",
     .make =
         [] {
             const std::string path = scratchPath("a-folder.mp4");
             std::filesystem::create_directories(fsPath(path));
             return path;
         },
     .outcome = Outcome::DialogAgain,
     .rule = "a folder does not open"},
    {.name = "unreadable_file",
     .make =
         [] {
             const std::string path = ffmpeg("unreadable.mp4");
             std::filesystem::permissions(fsPath(path), std::filesystem::perms::none);
             return path;
         },
     .outcome = Outcome::DialogAgain,
     .rule = "a file without read permission does not open",
     .needs = Needs::NoReadPermission},
    {.name = "audio_only",
     .make = [] { return ffmpeg("tone.wav"); },
     .outcome = Outcome::DialogAgain,
     .rule = "a file without a video stream does not open"},
    {.name = "mp4_cut_before_index",
     .make = [] { return cutShort(ffmpeg("index-at-end.mp4"), "cut-before-index.mp4", 0.8); },
     .outcome = Outcome::DialogAgain,
     .rule = "an MP4 whose index (at its end) is cut off does not open"},
    {.name = "one_column_over_uhd8k",
     .make = [] { return ffmpeg("over-uhd8k.mkv"); },
     .outcome = Outcome::DialogAgain,
     .rule = "7681 x 4320 does not open"},
    // Decompression bombs: a few megabytes that decode to gigabytes.
    {.name = "huge_frames_png_mkv",
     .make = [] { return ffmpeg("huge-frames.mkv"); },
     .outcome = Outcome::DialogAgain,
     .rule = "16000 x 16000 frames, far over the pixel limit, do not open, and are never decoded",
     .peakGrowthBoundMib = 64},
    // Probing decodes a picture of every stream, not only of the one that
    // plays.
    {.name = "many_uhd8k_streams_after_a_small_one",
     .make = [] { return ffmpeg("many-uhd8k-streams.mkv"); },
     .outcome = Outcome::DialogAgain,
     .rule = "a 64 x 64 stream followed by eight 7680 x 4320 ones does not open, and none is decoded",
     .peakGrowthBoundMib = 64},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(kRefusedCases), caseName<HostileCase>);

// Named pipes in the file system are POSIX's; Windows has none.
#ifndef _WIN32

const HostileCase kNamedPipeCases[] = {
    {.name = "named_pipe",
     .make =
         [] {
             const std::string path = scratchPath("pipe.mp4");
             std::filesystem::remove(path);
             if (::mkfifo(path.c_str(), 0600) != 0)
                 throw std::runtime_error("cannot make " + path);
             return path;
         },
     .outcome = Outcome::DialogAgain,
     .rule = "a named pipe without a writer does not open (opening it would wait for a writer for ever)",
     // A writer comes once the time bound has passed.
     .companion = [](const std::string& path) -> std::shared_ptr<void> {
         return std::make_shared<PipeWriter>(path, kTimeBound + std::chrono::seconds(1));
     }},
};

INSTANTIATE_TEST_SUITE_P(NamedPipe, HostileInput, testing::ValuesIn(kNamedPipeCases), caseName<HostileCase>);

#endif

// Where the source holds the file it checked and lets the library read that
// very file (Linux), a path swapped under it cannot lead it to a named pipe.
#ifdef __linux__

// Another process keeps swapping the chosen name between a clip and a named
// pipe while the source opens it: a check of the path followed by an open of
// the path can pass the clip and open the pipe, and wait on it for ever. Every
// open must end promptly, and what opens must be the clip.
TEST(SwappedPath, NeverOpensTheNamedPipe)
{
    silenceVideoLibraries();
    const auto grey = [](int) { return flatFrame({64, 48}, 128); };
    const std::string clip = writeClip("swap-clip.avi", 3, {64, 48}, grey);
    const std::string pipe = scratchPath("swap-pipe");
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string path = scratchPath("swapped.avi");

    StuckOpenReleaser releaser(pipe, kTimeBound);
    const PathSwapper swapper(path, clip, pipe);
    // Until the name has been found leading to each often enough: a second or
    // two, unless an open waits on the pipe.
    constexpr int kEach = 50;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int clipsOpened = 0;
    int refused = 0;
    while ((clipsOpened < kEach || refused < kEach) && releaser.released() == 0 &&
           std::chrono::steady_clock::now() < giveUp) {
        OpenCvVideoSource source;
        releaser.opening();
        const bool opened = source.open(path);
        releaser.opened();
        if (!opened) {
            ++refused;
            continue;
        }
        ++clipsOpened;
        cv::Mat frame;
        EXPECT_TRUE(source.read(frame) && frame.size() == cv::Size(64, 48))
            << "the clip, opened " << clipsOpened;
    }
    EXPECT_EQ(releaser.released(), 0) << "opens that waited on the named pipe";
    EXPECT_GE(clipsOpened, kEach);
    EXPECT_GE(refused, kEach);
}

#endif

}  // namespace
