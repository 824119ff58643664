#include <gtest/gtest.h>

#include <random>
#include <string>

#include <opencv2/imgproc.hpp>

#include "textframe/frame_to_text.h"

namespace {

// The conversion done the plain way: grey the whole frame, scale the grey
// picture, then two characters per cell. frameToText may take another route
// but must give exactly this.
std::string literalFrameToText(const cv::Mat& frame)
{
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    const int rows = static_cast<int>(92.0 * frame.rows / frame.cols);
    if (rows == 0)
        return {};
    cv::Mat cells;
    cv::resize(grey, cells, cv::Size(92, rows), 0, 0, cv::INTER_NEAREST);
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 92; ++c) {
            const char ch = static_cast<char>(cells.at<unsigned char>(r, c) / 30.0 + 32);
            text += ch;
            text += ch;
        }
        text += '\n';
    }
    return text;
}

cv::Mat flat(int width, int height, unsigned char grey)
{
    return cv::Mat(height, width, CV_8UC3, cv::Scalar::all(grey));
}

// `rows` rows of 184 copies of `ch`, each ended by a line feed.
std::string uniformText(char ch, int rows)
{
    std::string row(184, ch);
    row += '\n';
    std::string text;
    for (int r = 0; r < rows; ++r)
        text += row;
    return text;
}

struct GreyCase {
    unsigned char grey;
    char expected;
};

class RampBoundary : public testing::TestWithParam<GreyCase> {};

// Each level of 30 grey values has its own character, from ' ' up to '('.
TEST_P(RampBoundary, FlatFrameGivesItsCharacterEverywhere)
{
    const GreyCase c = GetParam();
    EXPECT_EQ(frameToText(flat(92, 92, c.grey)), uniformText(c.expected, 92));
    EXPECT_EQ(rampCharacter(c.grey), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, RampBoundary,
                         testing::Values(GreyCase{0, ' '}, GreyCase{29, ' '}, GreyCase{30, '!'},
                                         GreyCase{60, '"'}, GreyCase{119, '#'}, GreyCase{120, '$'},
                                         GreyCase{150, '%'}, GreyCase{209, '&'}, GreyCase{239, '\''},
                                         GreyCase{240, '('}, GreyCase{255, '('}));

struct SizeCase {
    int width;
    int height;
    int rows;
};

class FrameSize : public testing::TestWithParam<SizeCase> {};

// Rows keep the frame's proportions: 92 * height / width, truncated; each row
// is 184 characters and a line feed.
TEST_P(FrameSize, RowCountFollowsProportions)
{
    const SizeCase c = GetParam();
    const std::string text = frameToText(flat(c.width, c.height, 255));
    EXPECT_EQ(text, uniformText('(', c.rows));
    EXPECT_EQ(text.size(), static_cast<size_t>(c.rows) * 185);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSize,
                         testing::Values(SizeCase{1920, 1080, 51}, SizeCase{1280, 720, 51},
                                         SizeCase{640, 480, 69}, SizeCase{720, 576, 73},
                                         SizeCase{1080, 1920, 163}, SizeCase{1, 1, 92},
                                         SizeCase{10, 3, 27}, SizeCase{92, 1, 1},
                                         // more than 92 times wider than high: no rows at all
                                         SizeCase{93, 1, 0}, SizeCase{4000, 2, 0}));

TEST(FrameToText, ThreeChannelsAreReadAsBlueGreenRed)
{
    // Pure blue, green and red have different grey values (0.114, 0.587,
    // 0.299 of 255: 29, 150 and 76), so a channel mix-up shows.
    const struct {
        cv::Scalar bgr;
        char expected;
    } cases[] = {{{255, 0, 0}, ' '}, {{0, 255, 0}, '%'}, {{0, 0, 255}, '"'}};
    for (const auto& c : cases) {
        const cv::Mat frame(2, 2, CV_8UC3, c.bgr);
        EXPECT_EQ(frameToText(frame), uniformText(c.expected, 92)) << c.bgr;
    }
}

TEST(FrameToText, NarrowFrameIsEnlargedByRepeatingPixels)
{
    // Two pixels, left black and right white, make 46 rows; scaled to 92
    // cells by nearest neighbour, each row's first 46 cells are dark and the
    // last 46 bright.
    cv::Mat frame = flat(2, 1, 0);
    frame.at<cv::Vec3b>(0, 1) = cv::Vec3b(255, 255, 255);
    const std::string row = std::string(92, ' ') + std::string(92, '(') + "\n";
    std::string expected;
    for (int r = 0; r < 46; ++r)
        expected += row;
    EXPECT_EQ(frameToText(frame), expected);
}

// Over random frames of many sizes, the conversion gives exactly what greying
// the whole frame first and then scaling gives.
TEST(FrameToText, MatchesGreyThenScaleOnRandomFrames)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> side(1, 700);
    for (int i = 0; i < 300; ++i) {
        const int width = side(random);
        const int height = side(random);
        cv::Mat frame(height, width, CV_8UC3);
        cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
        ASSERT_EQ(frameToText(frame), literalFrameToText(frame)) << width << " x " << height;
    }
    for (const cv::Size size : {cv::Size(1920, 1080), cv::Size(1280, 720), cv::Size(3840, 2160), cv::Size(1080, 1920)}) {
        cv::Mat frame(size, CV_8UC3);
        cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
        ASSERT_EQ(frameToText(frame), literalFrameToText(frame)) << size;
    }
}

TEST(FrameToText, EmptyFrameGivesEmptyText)
{
    EXPECT_EQ(frameToText(cv::Mat()), "");
}

}  // namespace
