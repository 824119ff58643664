#include "tests/support/ffmpeg_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#ifndef _WIN32  // getpid()
#include <unistd.h>
#endif

#include "tests/support/clip_maker.h"

namespace {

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

// `frames` black frames of `size` in the sample format `pixelFormat`, in
// HEVC, with x265's `params` beside its own.
std::string blackHevc(const std::string& pixelFormat, const std::string& size, int frames,
                      const std::string& params = "")
{
    return blackFrames(pixelFormat, size, frames) +
           " -c:v libx265 -preset ultrafast -x265-params log-level=none:pools=none:frame-threads=1" + params +
           " -pix_fmt " + pixelFormat;
}

// The same in AV1 (SVT-AV1 at its quickest, on one thread).
std::string blackAv1(const std::string& size, int frames)
{
    return blackFrames("yuv420p10le", size, frames) +
           " -c:v libsvtav1 -preset 12 -svtav1-params lp=1:loglevel=0 -pix_fmt yuv420p10le";
}

// ffmpeg's arguments that take the first input's video `count` times.
std::string mappedTimes(int count)
{
    std::string maps;
    for (int i = 0; i < count; ++i)
        maps += " -map 0";
    return maps;
}

// The files made with the ffmpeg command line tool: each file's name and the
// arguments that come before it.
struct FfmpegFixture {
    const char* name;
    std::string arguments;
    // Its encoder takes gigabytes (8K in x265 or x264): made one at a time,
    // however many test programs make fixtures side by side.
    bool heavy = false;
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
    // The formats people record, in 8K and in 4K, and the rarer and heavier
    // forms of them (a few frames each: what memory they take is set by their
    // headers).
    {"uhd8k-hevc-420p10.mkv", blackHevc("yuv420p10le", "7680x4320", 6), true},
    {"uhd8k-hevc-422p10.mkv", blackHevc("yuv422p10le", "7680x4320", 6), true},
    {"uhd8k-hevc-444p12.mkv", blackHevc("yuv444p12le", "7680x4320", 6), true},
    {"uhd8k-hevc-refs.mkv", blackHevc("yuv420p10le", "7680x4320", 10, ":ref=6:bframes=8:rc-lookahead=10"),
     true},
    {"uhd8k-h264.ts", blackFrames("yuv420p", "7680x4320", 4) + " -c:v libx264 -preset veryfast -threads 1",
     true},
    {"uhd8k-h264.mkv", blackFrames("yuv420p", "7680x4320", 4) + " -c:v libx264 -preset veryfast -threads 1",
     true},
    {"uhd8k-h264-444p10-refs.mkv",
     blackFrames("yuv444p10le", "7680x4320", 6) + " -c:v libx264 -preset veryfast -refs 4 -bf 3 -threads 1",
     true},
    {"uhd8k-h264.mp4", blackFrames("yuv420p", "7680x4320", 4) + " -c:v libx264 -preset veryfast -threads 1",
     true},
    {"uhd8k-av1-10bit.mkv", blackAv1("7680x4320", 4), true},
    {"uhd4k-hevc-420p10.mkv", blackHevc("yuv420p10le", "3840x2160", 6)},
    {"uhd4k-hevc-422p10.mkv", blackHevc("yuv422p10le", "3840x2160", 6)},
    {"uhd4k-hevc-444p12.mkv", blackHevc("yuv444p12le", "3840x2160", 6)},
    {"uhd4k-av1-10bit.mkv", blackAv1("3840x2160", 4)},
    {"uhd4k-10bit.hevc", blackFrames("yuv420p10le", "3840x2160", 4) + " -c:v " + kHevc},
    {"over-limit-10bit.hevc", blackFrames("yuv420p10le", "8192x8192", 2) + " -c:v " + kHevc, true},
    // 64 x 64 HEVC for a second, then two streams of 8K 10-bit HEVC, in
    // MPEG-TS, which declares no sizes.
    {"small-then-uhd8k-hevc.ts",
     "-f lavfi -i testsrc=size=64x64:rate=24:duration=1 " + blackFrames("yuv420p10le", "7680x4320", 1) +
         " -map 0 -map 1 -map 1 -c:v " + kHevc + " -pix_fmt yuv420p10le",
     true},
    // 900 tracks of three 64 x 64 H.264 frames each, in Matroska.
    {"nine-hundred-tracks.mkv",
     "-f lavfi -i testsrc=size=64x64:rate=24:duration=0.125" + mappedTimes(900) +
         " -c:v libx264 -preset ultrafast -threads 1",
     true},
};

}  // namespace

std::string ffmpeg(const std::string& name)
{
    const auto fixture = std::find_if(std::begin(kFfmpegFixtures), std::end(kFfmpegFixtures),
                                      [&](const FfmpegFixture& f) { return f.name == name; });
    if (fixture == std::end(kFfmpegFixtures))
        throw std::logic_error("no ffmpeg fixture " + name);
    return ffmpegFile(name, fixture->arguments, fixture->heavy);
}

std::string ffmpegFile(const std::string& name, const std::string& arguments, bool heavy)
{
    const std::string path = scratchPath(name);
#ifdef VELBO_FFMPEG_FIXTURES_MADE_BEFORE
    if (!std::filesystem::is_regular_file(fsPath(path)))
        throw std::runtime_error("missing " + path +
                                 ": the test that makes the program's ffmpeg files makes it");
#else
    // Made under a name of this process's own, then put in place at once:
    // test programs that run side by side make the same fixtures, and one
    // must never read a file that another is still writing. (An earlier run
    // may have left the file without permissions: rename replaces it all the
    // same.)
    const std::string made = scratchPath(std::to_string(::getpid()) + "-" + name);
    // (flock waits for the lock on the file it is given, then runs ffmpeg)
    const std::string lock = heavy ? "flock '" + scratchPath("heavy-fixtures.lock") + "' " : "";
    const std::string command =
        lock + "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + made + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    std::filesystem::rename(fsPath(made), fsPath(path));
#endif
    return path;
}

void printFfmpegFixtures(std::ostream& out)
{
    for (const FfmpegFixture& fixture : kFfmpegFixtures)
        out << fixture.name << '\t' << fixture.arguments << '\n';
}
