// Hostile files driven through the real loading code: the worker with the
// OpenCV/FFmpeg video source, against a scripted display. Whatever the file,
// loading must end, nothing may crash, and nothing may be printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32  // the named pipe, a POSIX case; getpid()
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __linux__  // for the unreadable file, read as root
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include "tests/support/clip_maker.h"
#include "tests/support/output_capture.h"
#include "tests/support/scripted_display.h"
#include "textframe/frame_to_text.h"
#include "textframe/text_frame_form.h"
#include "video/opencv_video_source.h"
#include "worker/progress_message.h"
#include "worker/silence_video_libraries.h"
#include "worker/worker.h"

namespace {

using Bytes = std::vector<char>;

Bytes readBytes(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeBytes(const std::string& name, const Bytes& bytes)
{
    const std::string path = scratchPath(name);
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

// ffmpeg's arguments for a moving test pattern of `frames` frames of `size`
// at 24 frames a second, in `codec`.
std::string testPattern(const std::string& size, int frames, const std::string& codec)
{
    return "-f lavfi -i testsrc=size=" + size + ":rate=24 -frames:v " + std::to_string(frames) + " -c:v " +
           codec;
}

std::string h264(const std::string& size, int frames, const std::string& extra = "")
{
    return testPattern(size, frames, "libx264 -preset ultrafast -pix_fmt yuv420p -threads 1" + extra);
}

// ffmpeg's input of `frames` black frames of `size` in `pixelFormat`, read
// from /dev/zero: much quicker than any picture that ffmpeg could draw at 256
// million pixels. The input is cut short, not the output: ffmpeg ends a whole
// file once any of its streams has its count of frames.
std::string blackFrames(const std::string& pixelFormat, const std::string& size, int frames)
{
    return "-f rawvideo -pixel_format " + pixelFormat + " -video_size " + size + " -framerate 1 -t " +
           std::to_string(frames) + " -i /dev/zero";
}

// PNG as quick to write as it goes: a black 8K frame takes about a megabyte.
const std::string kQuickPng = " -c:v png -pred none -compression_level 1";

// x265 without its log and its own thread pool.
const std::string kHevc = "libx265 -preset ultrafast -x265-params log-level=none:pools=none";

// ffmpeg's arguments for `frames` black PNG frames of `size` in `pixelFormat`.
std::string flatPng(const std::string& pixelFormat, const std::string& size, int frames)
{
    return blackFrames(pixelFormat, size, frames) + kQuickPng;
}

// The files made with the ffmpeg command line tool: each file's name and the
// arguments that come before it. A test program that cannot run ffmpeg (the
// Windows one, under Wine) prints this list with --list-fixtures, and the
// host makes the files before the tests run.
struct FfmpegFixture {
    const char* name;
    std::string arguments;
};

const FfmpegFixture kFfmpegFixtures[] = {
    {"healthy.mp4", h264("160x120", 48)},
    {"unreadable.mp4", h264("160x120", 6)},
    {"tone.wav", "-f lavfi -i sine=frequency=440:duration=1"},
    {"index-at-end.mp4", h264("160x120", 48)},
    {"index-at-front.mp4", h264("160x120", 48, " -movflags +faststart")},
    {"raw.h264", h264("160x120", 48)},
    {"single.mp4", h264("160x120", 1)},
    {"vp8-64x48.webm", testPattern("64x48", 4, "libvpx -threads 1")},
    {"vp8-64x4000.webm", testPattern("64x4000", 4, "libvpx -threads 1")},
    {"wide.mp4", h264("1000x10", 4)},
    {"uhd.mp4", h264("3840x2160", 4)},
    {"uhd.ts", h264("3840x2160", 4)},
    {"small.mp4", h264("64x48", 24)},
    {"small.mkv", testPattern("64x48", 24, "mpeg4 -threads 1")},
    {"small.ts", h264("64x48", 24)},
    {"small.webm", testPattern("64x48", 24, "libvpx -threads 1")},
    {"small-hevc.mp4", testPattern("64x48", 24, kHevc + " -pix_fmt yuv420p")},
    {"tall.mp4", h264("2x4096", 24)},
    {"tall.webm",
     testPattern("2x4096", 24, "libvpx-vp9 -deadline realtime -cpu-used 8 -pix_fmt yuv420p -threads 1")},
    {"tall.avi", testPattern("2x4096", 24, "mpeg4 -pix_fmt yuv420p")},
    {"tall.mkv", testPattern("3x4097", 24, "ffv1 -pix_fmt gray")},
    {"sliver.mkv", testPattern("1x200000", 4, "ffv1 -pix_fmt gray")},
    {"uhd8k-rgba.mkv", flatPng("rgba", "7680x4320", 2)},
    {"deep-rgba-1080p.mkv", flatPng("rgba64be", "1920x1080", 4)},
    {"over-uhd8k.mkv", flatPng("gray", "7681x4320", 2)},
    {"huge-frames.mkv", flatPng("gray", "16000x16000", 2)},
    // 64 x 64 for a second, then eight streams of one 7680 x 4320 16-bit
    // picture each.
    {"many-uhd8k-streams.mkv",
     "-f lavfi -i testsrc=size=64x64:rate=24:duration=1 " + blackFrames("gray16be", "7680x4320", 1) +
         " -map 0 -map 1 -map 1 -map 1 -map 1 -map 1 -map 1 -map 1 -map 1" + kQuickPng},
    {"with-audio.mp4", "-f lavfi -i testsrc=size=64x48:rate=24:duration=1 -f lavfi -i "
                       "sine=frequency=440:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                       "-threads 1 -c:a aac"},
    // Written as a live stream: a segment of unknown size, which runs on to
    // whatever is added after it.
    {"live.mkv", testPattern("64x48", 24, "mpeg4 -threads 1 -live 1")},
    {"live-long.mkv", testPattern("64x48", 240, "mpeg4 -threads 1 -live 1")},
    {"small.pngs", testPattern("64x48", 6, "png -f image2pipe")},
    {"huge-frame.pngs", flatPng("gray", "16000x16000", 1) + " -f image2pipe"},
    // Raw HEVC streams, which declare no size before the probe: small, and
    // 24 flat 7680 x 4320 10-bit frames.
    {"small.hevc", testPattern("64x48", 24, kHevc + " -pix_fmt yuv420p10le")},
    {"uhd8k-10bit.hevc", blackFrames("yuv420p10le", "7680x4320", 24) + " -c:v " + kHevc},
};

// The fixture `name` from the table above, made now with ffmpeg, or, where
// the host made the fixtures beforehand, found. Returns its path.
std::string ffmpeg(const std::string& name)
{
    const auto fixture = std::find_if(std::begin(kFfmpegFixtures), std::end(kFfmpegFixtures),
                                      [&](const FfmpegFixture& f) { return f.name == name; });
    if (fixture == std::end(kFfmpegFixtures))
        throw std::logic_error("no ffmpeg fixture " + name);
    const std::string path = scratchPath(name);
#ifdef VELBO_FFMPEG_FIXTURES_MADE_BEFORE
    if (!std::filesystem::is_regular_file(fsPath(path)))
        throw std::runtime_error("missing " + path + ": the test make_ffmpeg_fixtures makes it");
#else
    // Made under a name of this process's own, then put in place at once:
    // test programs that run side by side make the same fixtures, and one
    // must never read a file that another is still writing. (An earlier run
    // may have left the file without permissions: rename replaces it all the
    // same.)
    const std::string made = scratchPath(std::to_string(::getpid()) + "-" + name);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + fixture->arguments + " '" + made + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    std::filesystem::rename(fsPath(made), fsPath(path));
#endif
    return path;
}

// The files `parts` one after the other, as `name`.
std::string concatenate(const std::string& name, const std::vector<std::string>& parts)
{
    Bytes bytes;
    for (const std::string& part : parts) {
        const Bytes more = readBytes(part);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return writeBytes(name, bytes);
}

// The first `fraction` of the clip `source`, as `name`.
std::string cutShort(const std::string& source, const std::string& name, double fraction)
{
    Bytes bytes = readBytes(source);
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
    return writeBytes(name, bytes);
}

// A copy of the VP8 WebM `source` whose first frame's own header claims
// another width and height: the decoder's picture differs from the size the
// stream declares.
std::string vp8WithFirstFrameClaiming(const std::string& name, const std::string& source, int width,
                                      int height)
{
    Bytes bytes = readBytes(ffmpeg(source));
    // A VP8 key frame starts with the code 9d 01 2a, then its width and
    // height, 16 bits little-endian each.
    const std::string keyFrameCode = "\x9d\x01\x2a";
    const auto at = std::search(bytes.begin(), bytes.end(), keyFrameCode.begin(), keyFrameCode.end());
    if (at == bytes.end())
        throw std::runtime_error("no VP8 key frame");
    at[3] = static_cast<char>(width & 0xff);
    at[4] = static_cast<char>(width >> 8);
    at[5] = static_cast<char>(height & 0xff);
    at[6] = static_cast<char>(height >> 8);
    return writeBytes(name, bytes);
}

// A copy of the live Matroska clip `source` followed by a cluster whose one
// block declares 200,000,000 bytes: more than the video library may allocate,
// and within what Matroska allows. The file then runs on to 16 GiB of zeros,
// sparse (no disk space; under Wine the C library checks that the disk has
// room for them), which a reader looking past the block for the next cluster
// would scan to the end: far longer than a load may take.
std::string packetOverTheCap(const std::string& name, const std::string& source)
{
    Bytes bytes = readBytes(ffmpeg(source));
    const unsigned char cluster[] = {
        0x1f, 0x43, 0xb6, 0x75, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,  // cluster, size unknown
        0xe7, 0x84, 0x00, 0x01, 0x86, 0xa0,                                      // its time: 100 s
        0xa3, 0x01, 0x00, 0x00, 0x00, 0x0b, 0xeb, 0xc2, 0x00,  // a block of 200,000,000 bytes
        0x81, 0x00, 0x00, 0x80};                               // of track 1, a key frame
    bytes.insert(bytes.end(), std::begin(cluster), std::end(cluster));
    const std::string path = writeBytes(name, bytes);
    std::filesystem::resize_file(fsPath(path), std::uintmax_t{16} << 30);
    return path;
}

enum class Outcome {
    DialogAgain,  // the file did not open and the dialog came back
    StaysBlack,   // the file opened but gave no frame after the probe: nothing is shown
    Plays,        // frames were read and the first text frame was shown
};

std::ostream& operator<<(std::ostream& out, Outcome outcome)
{
    switch (outcome) {
    case Outcome::DialogAgain:
        return out << "the dialog comes back";
    case Outcome::StaysBlack:
        return out << "stays black";
    case Outcome::Plays:
        return out << "plays";
    }
    return out;
}

// The memory a load adds to the process at its peak, in MiB, where it can be
// measured: Linux lets a process reset its own peak (VmHWM) to what it holds
// now. Elsewhere -1.
class PeakGrowth {
public:
    PeakGrowth()
    {
#ifdef __linux__
        std::ofstream("/proc/self/clear_refs") << "5";
        startKib_ = statusKib("VmRSS:");
#endif
    }

    double mib() const
    {
#ifdef __linux__
        const long peakKib = statusKib("VmHWM:");
        if (startKib_ >= 0 && peakKib >= 0)
            return static_cast<double>(peakKib - startKib_) / 1024;
#endif
        return -1;
    }

private:
#ifdef __linux__
    // A "Name:   N kB" line of /proc/self/status, or -1.
    static long statusKib(const std::string& name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0)
                return std::stol(line.substr(name.size()));
        }
        return -1;
    }

    long startKib_ = -1;
#endif
};

// What the worker did with one file.
struct Loaded {
    Outcome outcome;
    std::vector<std::string> progress;  // one message per frame read
    std::string firstTextFrame;         // the first shown in playback
    std::string output;                 // printed on stdout or stderr meanwhile
    std::chrono::duration<double> took;
    double peakGrowthMib;  // -1 where it cannot be measured
};

// Answers the dialog with `path`, then (if it comes back) cancels it; closes
// the window at the second wait of playback, just after the first text frame.
// The video source decodes as on a machine of `processors` processors.
Loaded load(const std::string& path, unsigned processors = std::thread::hardware_concurrency())
{
    silenceVideoLibraries();
    ScriptedDisplay display;
    display.answers = {path, ""};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.pauses.size() >= 2; };
    OpenCvVideoSource source(processors);

    Loaded loaded;
    const auto start = std::chrono::steady_clock::now();
    const PeakGrowth growth;
    {
        OutputCapture capture;
        runWorker(display, source);
        loaded.output = capture.take();
    }
    loaded.took = std::chrono::steady_clock::now() - start;
    loaded.peakGrowthMib = growth.mib();

    loaded.progress = display.progressMessages();
    const std::vector<std::string> frames = display.textFrames();
    if (display.dialogs > 1)
        loaded.outcome = Outcome::DialogAgain;
    else if (frames.empty())
        loaded.outcome = Outcome::StaysBlack;
    else
        loaded.outcome = Outcome::Plays;
    if (!frames.empty())
        loaded.firstTextFrame = frames.front();
    return loaded;
}

// What a case needs beyond its file.
enum class Needs {
    Nothing,
    // A file that cannot be read, loaded with file permissions in force even
    // for root (see ObeyFilePermissions); skipped on Windows, where taking the
    // permissions away only makes a file read-only.
    NoReadPermission,
};

// While it lives, the calling thread opens files as their permissions say,
// even when it runs as root. Root reads any file by two capabilities that
// override permissions; they leave the thread's effective set and stay
// permitted, so they come back afterwards. The worker opens the file on the
// thread that runs it. Nothing to set aside on Windows.
class ObeyFilePermissions {
public:
    ObeyFilePermissions()
    {
#ifdef __linux__
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            throw std::runtime_error("cannot read this thread's capabilities");
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        if (::syscall(SYS_capset, &header_, lowered) != 0)
            throw std::runtime_error("cannot set this thread's capabilities");
#endif
    }

#ifdef __linux__
    ~ObeyFilePermissions()
    {
        // the capabilities the thread had before
        ::syscall(SYS_capset, &header_, saved_);
    }

    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
#endif
};

// Loading any file must end within this.
constexpr std::chrono::seconds kTimeBound{10};

// And may add at most this much to the process's memory at its peak, unless
// the case says less: the player must stay under 1 GiB, and the program
// itself takes about 100 MiB. (Under AddressSanitizer freed blocks are held
// for a while, and count too.)
constexpr int kPeakGrowthBoundMib = 768;

struct HostileCase {
    const char* name = "";
    std::string (*make)() = nullptr;  // makes the file, returns its path
    Outcome outcome = Outcome::DialogAgain;
    int minFramesRead = 0;              // progress messages shown, at least
    int maxFramesRead = 0;              // and at most
    const char* lastPercent = nullptr;  // the last progress message's percentage, if it is known
    int textRows = -1;                  // rows of the first text frame, -1 if any
    const char* rule = "";
    Needs needs = Needs::Nothing;
    // Started with the file's path before loading, runs beside it until its
    // result goes; none if null.
    std::shared_ptr<void> (*companion)(const std::string& path) = nullptr;
    int peakGrowthBoundMib = kPeakGrowthBoundMib;  // where it can be measured
    std::chrono::seconds timeBound = kTimeBound;
    unsigned processors = std::thread::hardware_concurrency();  // the machine's, unless the case says
};

// Test names and failure messages show the case by its name.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

template <class Case> std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, LoadsAsExpected)
{
    const HostileCase c = GetParam();
    const std::string path = c.make();
    std::optional<ObeyFilePermissions> obeying;
    if (c.needs == Needs::NoReadPermission) {
        obeying.emplace();
        ASSERT_TRUE(std::filesystem::is_regular_file(fsPath(path))) << "the file must be there to be refused";
        if (std::ifstream(fsPath(path)).is_open()) {
#ifdef _WIN32
            GTEST_SKIP() << "a file without permissions is only read-only here";
#else
            FAIL() << "the file is readable all the same: its permissions are not in force";
#endif
        }
    }
    const std::shared_ptr<void> companion = c.companion != nullptr ? c.companion(path) : nullptr;
    const Loaded loaded = load(path, c.processors);

    SCOPED_TRACE(c.rule);
    EXPECT_EQ(loaded.outcome, c.outcome);
    EXPECT_GE(loaded.progress.size(), static_cast<size_t>(c.minFramesRead));
    EXPECT_LE(loaded.progress.size(), static_cast<size_t>(c.maxFramesRead));
    if (c.lastPercent != nullptr && !loaded.progress.empty()) {
        EXPECT_EQ(loaded.progress.back(), std::string(kProgressPrefix) + c.lastPercent);
    }
    if (c.outcome == Outcome::Plays) {
        const int rows = textFrameRows(loaded.firstTextFrame);
        EXPECT_GE(rows, 0) << "malformed text frame";
        if (c.textRows >= 0) {
            EXPECT_EQ(rows, c.textRows);
        }
    }
    EXPECT_EQ(loaded.output, "") << "the program must print nothing";
    EXPECT_LT(loaded.took, c.timeBound);
    EXPECT_LE(loaded.peakGrowthMib, c.peakGrowthBoundMib) << "MiB added to the peak memory";
}

// 48 frames of 160 x 120 (69 rows of text): the healthy clip the damaged ones
// are made from.
std::string healthyMp4()
{
    return ffmpeg("healthy.mp4");
}

const HostileCase kHostileCases[] = {
    {.name = "healthy_clip",
     .make = healthyMp4,
     .outcome = Outcome::Plays,
     .minFramesRead = 47,
     .maxFramesRead = 47,
     .lastPercent = "95%",
     .textRows = 69,
     .rule = "the undamaged clip: 47 frames after the probe, the last message at 46 of 48"},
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

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(kHostileCases), caseName<HostileCase>);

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
    {.name = "uhd4k_on_16_processors", .fixture = "uhd.mp4", .processors = 16, .threads = 6},
    {.name = "uhd8k_on_16_processors", .fixture = "uhd8k-rgba.mkv", .processors = 16, .threads = 1},
    {.name = "uhd8k_on_2_processors", .fixture = "uhd8k-rgba.mkv", .processors = 2, .threads = 1},
    // MPEG-TS declares no size before the probe: the size probed decides.
    {.name = "size_undeclared_small_on_16_processors",
     .fixture = "small.ts",
     .processors = 16,
     .threads = 16},
    {.name = "size_undeclared_uhd4k_on_16_processors", .fixture = "uhd.ts", .processors = 16, .threads = 6},
};

INSTANTIATE_TEST_SUITE_P(Files, DecoderThreads, testing::ValuesIn(kThreadsCases), caseName<ThreadsCase>);

// Named pipes in the file system are POSIX's; Windows has none.
#ifndef _WIN32

// Opens the write end of a named pipe once `after` has passed, and closes it
// again: a reader stuck in opening the pipe comes free, so that a hang shows
// as a case over its time bound instead of a test that never ends.
class PipeWriter {
public:
    PipeWriter(std::string path, std::chrono::seconds after)
        : path_(std::move(path)), deadline_(std::chrono::steady_clock::now() + after),
          thread_([this] { run(); })
    {
    }

    ~PipeWriter()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        if (changed_.wait_until(lock, deadline_, [this] { return stop_; }))
            return;
        // Without a reader waiting, a non-blocking open fails: try again.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
        }
    }

    const std::string path_;
    const std::chrono::steady_clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once everything else is set
};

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

// Keeps making `path` name `first`, then `second`, then `first` again ... as
// another process could, until it goes. Each change is atomic: a new hard link
// renamed over the path.
class PathSwapper {
public:
    PathSwapper(std::string path, std::string first, std::string second)
        : path_(std::move(path)), first_(std::move(first)), second_(std::move(second)),
          thread_([this] { run(); })
    {
    }

    ~PathSwapper()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void run()
    {
        const std::string next = path_ + ".next";
        for (long i = 0; !stop_; ++i) {
            ::unlink(next.c_str());
            if (::link((i % 2 == 0 ? first_ : second_).c_str(), next.c_str()) == 0)
                ::rename(next.c_str(), path_.c_str());
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    const std::string path_;
    const std::string first_;
    const std::string second_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;  // last: starts once everything else is set
};

// Frees an open that has waited longer than `bound` on the named pipe `pipe`,
// by opening its other end, and counts how often it had to: a hang shows as a
// count instead of a test that never ends.
class StuckOpenReleaser {
public:
    StuckOpenReleaser(std::string pipe, std::chrono::seconds bound)
        : pipe_(std::move(pipe)), bound_(bound), thread_([this] { run(); })
    {
    }

    ~StuckOpenReleaser()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void opening()
    {
        std::lock_guard lock(mutex_);
        openingSince_ = std::chrono::steady_clock::now();
    }

    void opened()
    {
        std::lock_guard lock(mutex_);
        openingSince_.reset();
    }

    int released()
    {
        std::lock_guard lock(mutex_);
        return released_;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop_; })) {
            if (!openingSince_ || std::chrono::steady_clock::now() - *openingSince_ < bound_)
                continue;
            // Succeeds only while a reader waits on the pipe.
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                ++released_;
                openingSince_.reset();
            }
        }
    }

    const std::string pipe_;
    const std::chrono::seconds bound_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::optional<std::chrono::steady_clock::time_point> openingSince_;
    int released_ = 0;
    std::thread thread_;  // last: starts once everything else is set
};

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

// ---------------------------------------------------------------------------
// Damaged copies of real clips: bytes flipped, cut out or repeated at random
// places. Any outcome is fine as long as loading ends promptly and quietly.

// One random change to the bytes, described for the failure message.
std::string damage(Bytes& bytes, std::mt19937& random)
{
    const auto at = [&](size_t end) { return std::uniform_int_distribution<size_t>(0, end)(random); };
    std::ostringstream what;
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
    case 0: {
        const int count = std::uniform_int_distribution<int>(1, 16)(random);
        what << "flip " << count << " bytes at";
        for (int i = 0; i < count && !bytes.empty(); ++i) {
            const size_t where = at(bytes.size() - 1);
            bytes[where] =
                static_cast<char>(bytes[where] ^ std::uniform_int_distribution<int>(1, 255)(random));
            what << " " << where;
        }
        break;
    }
    case 1: {
        const size_t from = at(bytes.size());
        const size_t length = std::min(at(bytes.size() / 4), bytes.size() - from);
        what << "cut " << length << " bytes at " << from;
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        break;
    }
    default: {
        const size_t from = at(bytes.size());
        const size_t length = std::min(at(bytes.size() / 8), bytes.size() - from);
        const size_t to = at(bytes.size());
        const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                         bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        what << "repeat " << length << " bytes from " << from << " at " << to;
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(to), copy.begin(), copy.end());
        break;
    }
    }
    return what.str();
}

struct DamagedCase {
    const char* name = "";
    std::string (*make)() = nullptr;  // makes the healthy clip, returns its path
    const char* extension = "";
    unsigned seed = 0;
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedClip : public testing::TestWithParam<DamagedCase> {};

constexpr int kDamagedCopies = 70;

TEST_P(DamagedClip, EveryCopyLoadsToItsEndPromptlyAndQuietly)
{
    const DamagedCase c = GetParam();
    const Bytes healthy = readBytes(c.make());
    ASSERT_FALSE(healthy.empty());
    std::mt19937 random(c.seed);
    for (int copy = 0; copy < kDamagedCopies; ++copy) {
        Bytes bytes = healthy;
        std::string what;
        const int changes = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < changes; ++i)
            what += (i > 0 ? "; " : "") + damage(bytes, random);
        const std::string name = std::string("damaged-") + c.name + "-" + std::to_string(copy) + c.extension;
        const std::string path = writeBytes(name, bytes);
        // Names the input should the process die inside the video libraries.
        std::cout << "[ COPY     ] " << name << ": " << what << std::endl;

        const Loaded loaded = load(path);
        SCOPED_TRACE(name + ": " + what);
        EXPECT_LT(loaded.took, kTimeBound);
        EXPECT_LE(loaded.progress.size(), static_cast<size_t>(kMaxFramesRead));
        EXPECT_EQ(loaded.output, "") << "the program must print nothing";
        if (loaded.outcome == Outcome::Plays) {
            EXPECT_GE(textFrameRows(loaded.firstTextFrame), 0) << "malformed text frame";
        }
        if (!testing::Test::HasFailure())
            std::filesystem::remove(path);
    }
}

const DamagedCase kDamagedCases[] = {
    {.name = "h264_mp4", .make = [] { return ffmpeg("small.mp4"); }, .extension = ".mp4", .seed = 1},
    {.name = "mjpeg_avi",
     .make =
         [] {
             return writeClip("small.avi", 24, {64, 48}, [](int i) { return flatFrame({64, 48}, i * 10); });
         },
     .extension = ".avi",
     .seed = 2},
    {.name = "mpeg4_mkv", .make = [] { return ffmpeg("small.mkv"); }, .extension = ".mkv", .seed = 3},
    {.name = "h264_ts", .make = [] { return ffmpeg("small.ts"); }, .extension = ".ts", .seed = 4},
    {.name = "vp8_webm", .make = [] { return ffmpeg("small.webm"); }, .extension = ".webm", .seed = 5},
    {.name = "hevc_mp4", .make = [] { return ffmpeg("small-hevc.mp4"); }, .extension = ".mp4", .seed = 6},
};

INSTANTIATE_TEST_SUITE_P(Copies, DamagedClip, testing::ValuesIn(kDamagedCases), caseName<DamagedCase>);

}  // namespace

// --list-fixtures: prints the files that the ffmpeg command line tool makes,
// one a line: the file's name, a tab, and the arguments that come before it.
int main(int argc, char* argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--list-fixtures") {
        for (const FfmpegFixture& fixture : kFfmpegFixtures)
            std::cout << fixture.name << '\t' << fixture.arguments << '\n';
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
