// Pictures of unusual shapes through the video source: a cropped stream,
// whose pictures are smaller than its decoder's coded size, reads every frame
// as its uncropped original converts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32  // getpid()
#include <unistd.h>
#endif

#include "tests/support/clip_maker.h"
#include "textframe/frame_to_text.h"
#include "video/opencv_video_source.h"

namespace {

// The clips made with the ffmpeg command line tool: each file's name and the
// arguments that come before it. A test program that cannot run ffmpeg (the
// Windows one, under Wine) prints this list with --list-fixtures, and the
// host makes the files before the tests run.
struct Clip {
    const char* name;
    std::string arguments;
};

const Clip kClips[] = {
    {"crop-source-640x480.mp4", "-f lavfi -i testsrc2=size=640x480:rate=24 -frames:v 10 -c:v libx264 "
                                "-preset ultrafast -pix_fmt yuv420p -threads 1"},
};

// The clip `name` from the table above, made now with ffmpeg, or, where the
// host made the clips beforehand, found. Returns its path.
std::string clip(const std::string& name)
{
    const auto found =
        std::find_if(std::begin(kClips), std::end(kClips), [&](const Clip& c) { return c.name == name; });
    if (found == std::end(kClips))
        throw std::logic_error("no clip " + name);
    const std::string path = scratchPath(name);
#ifdef VELBO_FFMPEG_FIXTURES_MADE_BEFORE
    if (!std::filesystem::is_regular_file(fsPath(path)))
        throw std::runtime_error("missing " + path + ": the test make_conversion_fixtures makes it");
#else
    // Made under a name of this process's own, then put in place at once:
    // test programs that run side by side make the same clips.
    const std::string made = scratchPath(std::to_string(::getpid()) + "-" + name);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + found->arguments + " '" + made + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    std::filesystem::rename(fsPath(made), fsPath(path));
#endif
    return path;
}

using Bytes = std::vector<char>;

Bytes readBytes(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The H.264 MP4 `source` (pictures `width` x `codedHeight`) as `name`, its
// container declaring `height` rows instead. FFmpeg's H.264 decoder crops its
// pictures to the size the container declares where that has as many
// macroblocks: the decoder keeps its coded size, and the pictures get
// `height` rows. (An H.264 stream's own cropping is in whole chroma rows, so
// only the container can give a 4:2:0 picture an odd height.)
std::string declaringHeight(const std::string& source, const std::string& name, int width, int codedHeight,
                            int height)
{
    Bytes bytes = readBytes(source);
    // The sample entry: its type, six reserved bytes, data reference 1, 16
    // bytes of fields, then the width and the height, 16 bits each, big-endian.
    const std::string_view entry("avc1\0\0\0\0\0\0\0\1", 12);
    const auto at = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
    const auto field = [&](std::ptrdiff_t offset) {
        return (static_cast<unsigned char>(at[offset]) << 8) | static_cast<unsigned char>(at[offset + 1]);
    };
    if (at == bytes.end() || bytes.end() - at < 32 || field(28) != width || field(30) != codedHeight)
        throw std::runtime_error(source + " has no " + std::to_string(width) + " x " +
                                 std::to_string(codedHeight) + " H.264 sample entry");
    at[30] = static_cast<char>(height >> 8);
    at[31] = static_cast<char>(height & 0xff);
    const std::string path = scratchPath(name);
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

// A 640 x 465 picture of a decoder's 640 x 480, 4:2:0: converting only its
// 465 rows with a conversion set up for 480 fails, and no frame would be read.
// Each frame must be the top of the uncropped frame, pixel for pixel, and so
// give the same text frame.
TEST(CroppedStream, EveryFrameIsTheTopOfItsUncroppedOriginal)
{
    const std::string source = clip("crop-source-640x480.mp4");
    const std::string cropped = declaringHeight(source, "cropped-640x465.mp4", 640, 480, 465);
    OpenCvVideoSource original;
    OpenCvVideoSource crop;
    ASSERT_TRUE(original.open(source));
    ASSERT_TRUE(crop.open(cropped));
    int frames = 0;
    cv::Mat whole;
    cv::Mat top;
    while (original.read(whole)) {
        ASSERT_TRUE(crop.read(top)) << "frame " << frames;
        ASSERT_EQ(top.size(), cv::Size(640, 465)) << "frame " << frames;
        const cv::Mat expected = whole.rowRange(0, 465);
        ASSERT_EQ(cv::norm(top, expected, cv::NORM_INF), 0) << "frame " << frames;
        ASSERT_EQ(frameToText(top), frameToText(expected)) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(crop.read(top));
}

}  // namespace

// --list-fixtures: prints the files that the ffmpeg command line tool makes,
// one a line: the file's name, a tab, and the arguments that come before it.
int main(int argc, char* argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--list-fixtures") {
        for (const Clip& c : kClips)
            std::cout << c.name << '\t' << c.arguments << '\n';
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
