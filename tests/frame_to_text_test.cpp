// frameToText: exact characters at the grey boundaries, the row count, the
// channel order and the 400-row cap.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include <opencv2/imgproc.hpp>

#include "textframe/frame_to_text.h"

namespace {

// Text frames keep at most this many rows, the top ones.
constexpr int kMaxRows = 400;

// The conversion done the plain way: grey the whole frame, scale the grey
// picture to its full height, then two characters per cell for the top rows
// that are kept. frameToText may take another route but must give exactly
// this.
std::string literalFrameToText(const cv::Mat& frame)
{
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    const int fullRows = static_cast<int>(92.0 * frame.rows / frame.cols);
    if (fullRows == 0)
        return {};
    cv::Mat cells;
    cv::resize(grey, cells, cv::Size(92, fullRows), 0, 0, cv::INTER_NEAREST);
    std::string text;
    for (int r = 0; r < std::min(fullRows, kMaxRows); ++r) {
        for (int c = 0; c < 92; ++c) {
            const char ch = static_cast<char>(cells.at<unsigned char>(r, c) / 30.0 + 32);
            text += ch;
            text += ch;
        }
        text += '\n';
    }
    return text;
}

// Equal texts, or the first row in which they differ: a whole text frame of
// hundreds of rows says little in a failure message.
testing::AssertionResult sameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const size_t rowStart = at - at % 185;
    return testing::AssertionFailure()
           << actual.size() / 185 << " rows instead of " << expected.size() / 185
           << "; first difference in row " << rowStart / 185 << ":\n  got      "
           << actual.substr(rowStart, 184) << "\n  expected " << expected.substr(rowStart, 184);
}

cv::Mat randomFrame(cv::Size size)
{
    cv::Mat frame(size, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    return frame;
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

// Rows keep the frame's proportions: 92 * height / width, truncated, but at
// most 400; each row is 184 characters and a line feed.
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
                                         SizeCase{1080, 1920, 163}, SizeCase{1, 1, 92}, SizeCase{10, 3, 27},
                                         SizeCase{92, 1, 1},
                                         // more than 92 times wider than high: no rows at all
                                         SizeCase{93, 1, 0}, SizeCase{4000, 2, 0},
                                         // 400 rows are kept in full; taller ones are cut to 400
                                         SizeCase{23, 100, 400}, SizeCase{92, 401, 400},
                                         SizeCase{2, 4096, 400}, SizeCase{1, 9000, 400}));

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

TEST(FrameToText, TallFrameKeepsItsTopRows)
{
    // 1 x 1000 gives 92,000 rows, 92 for each source row; the top 400 show
    // source rows 0 to 4, here one ramp level each.
    cv::Mat frame = flat(1, 1000, 255);
    for (int r = 0; r < 5; ++r)
        frame.row(r).setTo(cv::Scalar::all(15 + 30 * r));
    const std::string expected = uniformText(' ', 92) + uniformText('!', 92) + uniformText('"', 92) +
                                 uniformText('#', 92) + uniformText('$', 32);
    EXPECT_EQ(frameToText(frame), expected);
}

// Over random frames of many sizes, the conversion gives exactly the top rows
// of greying the whole frame first and then scaling it to its full height.
TEST(FrameToText, MatchesGreyThenScaleOnRandomFrames)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> side(1, 700);
    for (int i = 0; i < 300; ++i) {
        const cv::Size size(side(random), side(random));
        const cv::Mat frame = randomFrame(size);
        ASSERT_TRUE(sameText(frameToText(frame), literalFrameToText(frame))) << size;
    }
    for (const cv::Size size :
         {cv::Size(1920, 1080), cv::Size(1280, 720), cv::Size(3840, 2160), cv::Size(1080, 1920)}) {
        const cv::Mat frame = randomFrame(size);
        ASSERT_TRUE(sameText(frameToText(frame), literalFrameToText(frame))) << size;
    }
}

// Slivers far taller than wide, whose full text would run to thousands of
// rows: the rows kept are exactly the full scaling's top rows, whatever the
// rounding of the scale.
TEST(FrameToText, TallFramesGiveTheTopRowsOfTheFullScaling)
{
    const cv::Size named[] = {
        {2, 4096}, {3, 1000}, {1, 9000}, {5, 4097}, {7, 2001}, {92, 401}, {91, 397}, {13, 57}, {640, 2800},
    };
    for (const cv::Size size : named) {
        const cv::Mat frame = randomFrame(size);
        ASSERT_TRUE(sameText(frameToText(frame), literalFrameToText(frame))) << size;
    }
    std::mt19937 random(4096);
    std::uniform_int_distribution<int> width(1, 40);
    std::uniform_int_distribution<int> height(1, 6000);
    for (int i = 0; i < 400; ++i) {
        const cv::Size size(width(random), height(random));
        const cv::Mat frame = randomFrame(size);
        ASSERT_TRUE(sameText(frameToText(frame), literalFrameToText(frame))) << size;
    }
}

TEST(FrameToText, EmptyFrameGivesEmptyText)
{
    EXPECT_EQ(frameToText(cv::Mat()), "");
}

}  // namespace
