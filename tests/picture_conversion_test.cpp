// Pictures of every format and shape through the video source: a cropped
// stream, whose pictures are smaller than its decoder's coded size, reads
// every frame as its uncropped original converts it; and the rows that the
// source converts alone, for the text frames, are those of the full
// conversion, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/clip_maker.h"
#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/file_bytes.h"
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

// ffmpeg's arguments for `frames` frames of a moving test pattern of `size`
// (odd sizes too), in `codec` and `pixelFormat`.
std::string pattern(const std::string& size, int frames, const std::string& codec,
                    const std::string& pixelFormat)
{
    return "-f lavfi -i testsrc=size=" + size + ":rate=24 -frames:v " + std::to_string(frames) + " -c:v " +
           codec + " -pix_fmt " + pixelFormat;
}

const std::string kH264 = "libx264 -preset ultrafast -threads 1";
const std::string kHevc = "libx265 -preset ultrafast -x265-params log-level=none:pools=none";

const Clip kClips[] = {
    {"crop-source-640x480.mp4", "-f lavfi -i testsrc2=size=640x480:rate=24 -frames:v 10 -c:v libx264 "
                                "-preset ultrafast -pix_fmt yuv420p -threads 1"},
    {"yuv420p-1920x1080.mp4", pattern("1920x1080", 3, kH264, "yuv420p")},
    {"yuv420p-641x479.mkv", pattern("641x479", 3, "ffv1", "yuv420p")},
    {"yuv420p-1x1.nut", pattern("1x1", 3, "rawvideo", "yuv420p")},
    {"yuv420p-1000x10.mp4", pattern("1000x10", 3, kH264, "yuv420p")},
    {"yuv420p-7680x4320.mp4", pattern("7680x4320", 1, kH264, "yuv420p")},
    {"yuvj420p-641x479.avi", pattern("641x479", 3, "mjpeg", "yuvj420p")},
    {"yuv422p-333x201.mkv", pattern("333x201", 3, "ffv1", "yuv422p")},
    {"yuv444p-50x30.mp4", pattern("50x30", 3, kH264, "yuv444p")},
    {"yuv420p10le-322x182.mp4", pattern("322x182", 3, kHevc, "yuv420p10le")},
    {"yuv444p12le-97x61.mkv", pattern("97x61", 3, "ffv1", "yuv444p12le")},
    {"yuv422p10le-333x201.mkv", pattern("333x201", 3, "ffv1", "yuv422p10le")},
    {"nv12-65x47.nut", pattern("65x47", 3, "rawvideo", "nv12")},
    {"gbrp-63x37.nut", pattern("63x37", 3, "rawvideo", "gbrp")},
    {"rgb24-31x17.nut", pattern("31x17", 3, "rawvideo", "rgb24")},
    {"bgra-61x37.gif", pattern("61x37", 3, "gif", "bgr8")},
    {"pal8-61x37.pngs", pattern("61x37", 3, "png", "pal8") + " -f image2pipe"},
    {"gray-7x5.mkv", pattern("7x5", 3, "ffv1", "gray")},
    {"gray-2x4096.mkv", pattern("2x4096", 3, "ffv1", "gray")},
    {"gray16le-129x65.mkv", pattern("129x65", 3, "ffv1", "gray16le")},
    // Raw H.264 streams to put one after another: the size that the probe
    // finds, in the first 30 frames, is the one declared.
    {"size-160x120-30.h264", pattern("160x120", 30, kH264, "yuv420p")},
    {"size-320x240-30.h264", pattern("320x240", 30, kH264, "yuv420p")},
    {"size-160x120-6.h264", pattern("160x120", 6, kH264, "yuv420p")},
    {"size-320x240-6.h264", pattern("320x240", 6, kH264, "yuv420p")},
};

// The clip `name` from the table above: made now with ffmpeg, or, where the
// host made the clips beforehand, found. Returns its path.
std::string clip(const std::string& name)
{
    const auto found =
        std::find_if(std::begin(kClips), std::end(kClips), [&](const Clip& c) { return c.name == name; });
    if (found == std::end(kClips))
        throw std::logic_error("no clip " + name);
    return ffmpegFile(name, found->arguments);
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
    return writeBytes(name, bytes);
}

std::string croppedClip()
{
    return declaringHeight(clip("crop-source-640x480.mp4"), "cropped-640x465.mp4", 640, 480, 465);
}

// A 640 x 465 picture of a decoder's 640 x 480, 4:2:0: converting only its
// 465 rows with a conversion set up for 480 fails, and no frame would be read.
// Each frame must be the top of the uncropped frame, pixel for pixel, and so
// give the same text frame.
TEST(CroppedStream, EveryFrameIsTheTopOfItsUncroppedOriginal)
{
    const std::string source = clip("crop-source-640x480.mp4");
    const std::string cropped = croppedClip();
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

// Row i of `picked` is row rows[i] of `frame`, byte for byte; or the first row
// that differs.
testing::AssertionResult sameRows(const cv::Mat& picked, const cv::Mat& frame, const std::vector<int>& rows)
{
    if (picked.rows != static_cast<int>(rows.size()) || picked.cols != frame.cols ||
        picked.type() != frame.type())
        return testing::AssertionFailure() << picked.cols << " x " << picked.rows << " picked for "
                                           << rows.size() << " rows of a frame " << frame.cols << " wide";
    for (int i = 0; i < picked.rows; ++i) {
        if (cv::norm(picked.row(i), frame.row(rows[static_cast<size_t>(i)]), cv::NORM_INF) != 0)
            return testing::AssertionFailure() << "row " << rows[static_cast<size_t>(i)] << " differs";
    }
    return testing::AssertionSuccess();
}

std::vector<int> everyRow(int height)
{
    std::vector<int> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = y;
    return rows;
}

struct ConversionCase {
    const char* name;
    std::function<std::string()> clip;  // makes or finds it; returns its path
    int frames;                         // the frames that read
};

std::function<std::string()> made(const char* name)
{
    return [name] { return clip(name); };
}

// Each row one format or shape; the sampled rows, every row and the text
// frame of each frame read must equal those of the full conversion, and a
// frame that the full conversion refuses must be refused.
const ConversionCase kConversionCases[] = {
    // yuv420p, coded 1920 x 1088: the rows below the picture are not handed out
    {"Yuv420p1920x1080", made("yuv420p-1920x1080.mp4"), 3},
    // yuv420p of odd width and height, through the generic scaler
    {"Yuv420p641x479", made("yuv420p-641x479.mkv"), 3},
    // the smallest picture: its text frame samples its one row 92 times
    {"Yuv420p1x1", made("yuv420p-1x1.nut"), 3},
    // a picture too wide for any text row: no row asked for, the frame reads
    {"Yuv420p1000x10", made("yuv420p-1000x10.mp4"), 3},
    // 8K: one frame
    {"Yuv420p7680x4320", made("yuv420p-7680x4320.mp4"), 1},
    // a cropped picture of an odd height in a decoder's larger coded size
    {"Yuv420pCropped640x465", croppedClip, 10},
    // full-range 4:2:0 of odd sizes (Motion JPEG)
    {"Yuvj420p641x479", made("yuvj420p-641x479.avi"), 3},
    {"Yuv422p333x201", made("yuv422p-333x201.mkv"), 3},
    // 4:4:4 at a coded 64 x 32 for a 50 x 30 picture
    {"Yuv444p50x30", made("yuv444p-50x30.mp4"), 3},
    // 10-bit HEVC at a coded 328 x 184 for 322 x 182
    {"Yuv420p10le322x182", made("yuv420p10le-322x182.mp4"), 3},
    {"Yuv444p12le97x61", made("yuv444p12le-97x61.mkv"), 3},
    // 10-bit 4:2:2, as 8K cameras record it
    {"Yuv422p10le333x201", made("yuv422p10le-333x201.mkv"), 3},
    {"Nv12At65x47", made("nv12-65x47.nut"), 3},
    {"Gbrp63x37", made("gbrp-63x37.nut"), 3},
    {"Rgb24At31x17", made("rgb24-31x17.nut"), 3},
    // FFmpeg's GIF decoder gives BGRA
    {"BgraGif61x37", made("bgra-61x37.gif"), 3},
    {"Pal8Png61x37", made("pal8-61x37.pngs"), 3},
    {"Gray7x5", made("gray-7x5.mkv"), 3},
    // far taller than wide: 400 text rows from its top 9 rows, 46 or so each
    {"Gray2x4096", made("gray-2x4096.mkv"), 3},
    {"Gray16le129x65", made("gray16le-129x65.mkv"), 3},
    // one stream whose size changes where the next part begins:
    // grows midway: the later frames are the top left of larger pictures
    {"GrowsMidway",
     [] {
         return concatenate("grows.h264", {clip("size-160x120-30.h264"), clip("size-320x240-6.h264")});
     },
     36},
    // shrinks midway: the later, smaller pictures are refused by both
    {"ShrinksMidway",
     [] {
         return concatenate("shrinks.h264", {clip("size-320x240-30.h264"), clip("size-160x120-6.h264")});
     },
     30},
};

void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

class RowConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(RowConversion, SampledRowsEqualTheFullConversion)
{
    OpenCvVideoSource source;
    ASSERT_TRUE(source.open(GetParam().clip()));
    int frames = 0;
    for (; source.grab(); ++frames) {
        cv::Mat full;
        cv::Mat sampledPicked;
        cv::Mat everyPicked;
        std::string text;
        // The text frame as the player makes it comes first: nothing of the
        // full conversion is left for it.
        const bool rowsRead = source.retrieveText(text);
        const bool fullRead = source.retrieve(full);
        ASSERT_EQ(rowsRead, fullRead) << "frame " << frames;
        if (!fullRead)
            break;
        const std::vector<int> sampled = sampledRows(full.size());
        ASSERT_TRUE(source.retrieveRows(sampled, sampledPicked)) << "frame " << frames;
        EXPECT_TRUE(sameRows(sampledPicked, full, sampled)) << "sampled rows of frame " << frames;
        ASSERT_TRUE(source.retrieveRows(everyRow(full.rows), everyPicked)) << "frame " << frames;
        EXPECT_TRUE(sameRows(everyPicked, full, everyRow(full.rows))) << "every row of frame " << frames;
        EXPECT_EQ(text, frameToText(full)) << "frame " << frames;
    }
    EXPECT_EQ(frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Formats, RowConversion, testing::ValuesIn(kConversionCases),
                         [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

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
