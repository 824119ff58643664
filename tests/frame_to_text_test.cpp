// frameToText: the text frame's shape, exact characters at the grey
// boundaries, the row count, the channel order and the cap on rows; and the
// check of a text frame's form that other tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include <opencv2/imgproc.hpp>

#include "tests/support/uniform_text.h"
#include "textframe/frame_to_text.h"
#include "textframe/text_frame_form.h"

namespace {

// The conversion done the plain way: grey the whole frame, scale the grey
// picture to its full height, then two characters per cell for the top rows
// that are kept. frameToText may take another route but must give exactly
// this.
std::string literalFrameToText(const cv::Mat& frame)
{
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    const int fullRows = static_cast<int>(static_cast<double>(kCellsAcross) * frame.rows / frame.cols);
    if (fullRows == 0)
        return {};
    cv::Mat cells;
    cv::resize(grey, cells, cv::Size(kCellsAcross, fullRows), 0, 0, cv::INTER_NEAREST);
    std::string text;
    for (int r = 0; r < std::min(fullRows, kMaxTextRows); ++r) {
        for (int c = 0; c < kCellsAcross; ++c) {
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
    const size_t rowStart = at - at % kTextRowLength;
    return testing::AssertionFailure()
           << actual.size() / kTextRowLength << " rows instead of " << expected.size() / kTextRowLength
           << "; first difference in row " << rowStart / kTextRowLength << ":\n  got      "
           << actual.substr(rowStart, kTextRowCharacters) << "\n  expected "
           << expected.substr(rowStart, kTextRowCharacters);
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

// The shape's values, stated once here; every other test uses their names.
TEST(TextFrameShape, HasItsValues)
{
    EXPECT_EQ(kCellsAcross, 92);
    EXPECT_EQ(kCopiesPerCell, 2);
    EXPECT_EQ(kTextRowCharacters, 184);
    EXPECT_EQ(kTextRowLength, 185);
    EXPECT_EQ(kMaxTextRows, 400);
}

struct GreyCase {
    unsigned char grey = 0;
    char expected = 0;
};

class RampBoundary : public testing::TestWithParam<GreyCase> {};

// Each level of 30 grey values has its own character, from ' ' up to '('.
TEST_P(RampBoundary, FlatFrameGivesItsCharacterEverywhere)
{
    const GreyCase c = GetParam();
    // A square frame gives as many rows as there are cells across.
    EXPECT_EQ(frameToText(flat(kCellsAcross, kCellsAcross, c.grey)), uniformText(c.expected, kCellsAcross));
    EXPECT_EQ(rampCharacter(c.grey), c.expected);
}

const GreyCase kGreyCases[] = {
    {.grey = 0, .expected = ' '},   {.grey = 29, .expected = ' '},  {.grey = 30, .expected = '!'},
    {.grey = 60, .expected = '"'},  {.grey = 119, .expected = '#'}, {.grey = 120, .expected = '$'},
    {.grey = 150, .expected = '%'}, {.grey = 209, .expected = '&'}, {.grey = 239, .expected = '\''},
    {.grey = 240, .expected = '('}, {.grey = 255, .expected = '('},
};

INSTANTIATE_TEST_SUITE_P(Levels, RampBoundary, testing::ValuesIn(kGreyCases));

struct SizeCase {
    int width = 0;
    int height = 0;
    int rows = 0;
};

class FrameSize : public testing::TestWithParam<SizeCase> {};

// Rows keep the frame's proportions: kCellsAcross * height / width,
// truncated, but at most kMaxTextRows; each row is kTextRowCharacters
// characters and a line feed.
TEST_P(FrameSize, RowCountFollowsProportions)
{
    const SizeCase c = GetParam();
    const std::string text = frameToText(flat(c.width, c.height, 255));
    EXPECT_EQ(text, uniformText('(', c.rows));
    EXPECT_EQ(text.size(), static_cast<size_t>(c.rows) * kTextRowLength);
}

const SizeCase kSizeCases[] = {
    {.width = 1920, .height = 1080, .rows = 51},
    {.width = 1280, .height = 720, .rows = 51},
    {.width = 640, .height = 480, .rows = 69},
    {.width = 720, .height = 576, .rows = 73},
    {.width = 1080, .height = 1920, .rows = 163},
    {.width = 1, .height = 1, .rows = kCellsAcross},
    {.width = 10, .height = 3, .rows = 27},
    {.width = kCellsAcross, .height = 1, .rows = 1},
    // more than kCellsAcross times wider than high: no rows at all
    {.width = kCellsAcross + 1, .height = 1, .rows = 0},
    {.width = 4000, .height = 2, .rows = 0},
    // exactly the cap is kept in full; taller ones are cut to it
    {.width = 23, .height = 100, .rows = kMaxTextRows},
    {.width = kCellsAcross, .height = kMaxTextRows + 1, .rows = kMaxTextRows},
    {.width = 2, .height = 4096, .rows = kMaxTextRows},
    {.width = 1, .height = 9000, .rows = kMaxTextRows},
};

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSize, testing::ValuesIn(kSizeCases));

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
        EXPECT_EQ(frameToText(frame), uniformText(c.expected, kCellsAcross)) << c.bgr;
    }
}

TEST(FrameToText, NarrowFrameIsEnlargedByRepeatingPixels)
{
    // Two pixels, left black and right white, make half as many rows as
    // there are cells; scaled to the cells by nearest neighbour, each row's
    // left half is dark and its right half bright.
    cv::Mat frame = flat(2, 1, 0);
    frame.at<cv::Vec3b>(0, 1) = cv::Vec3b(255, 255, 255);
    const std::string row =
        std::string(kTextRowCharacters / 2, ' ') + std::string(kTextRowCharacters / 2, '(') + "\n";
    std::string expected;
    for (int r = 0; r < kCellsAcross / 2; ++r)
        expected += row;
    EXPECT_EQ(frameToText(frame), expected);
}

TEST(FrameToText, TallFrameKeepsItsTopRows)
{
    // 1 x 1000 gives kCellsAcross rows for each source row; the rows kept
    // show source rows 0 to 4 (the last only in part), here one ramp level
    // each.
    cv::Mat frame = flat(1, 1000, 255);
    for (int r = 0; r < 5; ++r)
        frame.row(r).setTo(cv::Scalar::all(15 + 30 * r));
    const std::string expected = uniformText(' ', kCellsAcross) + uniformText('!', kCellsAcross) +
                                 uniformText('"', kCellsAcross) + uniformText('#', kCellsAcross) +
                                 uniformText('$', kMaxTextRows - 4 * kCellsAcross);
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
        {2, 4096}, {3, 1000}, {1, 9000},   {5, 4097}, {7, 2001}, {kCellsAcross, kMaxTextRows + 1},
        {91, 397}, {13, 57},  {640, 2800},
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

// The check that the other tests and the fuzz target make of every text frame
// shown: whole rows of ramp characters, each ended by a line feed, at most
// the cap.
TEST(TextFrameForm, TellsWellFormedTextFramesFromOthers)
{
    const std::string row = uniformText('(', 1);
    // `text` with its character at `at` made `ch`.
    const auto with = [](std::string text, size_t at, char ch) {
        text[at] = ch;
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        int rows;  // -1: malformed
    } cases[] = {
        {.what = "no rows (a frame too wide for one)", .text = "", .rows = 0},
        {.what = "one row", .text = row, .rows = 1},
        {.what = "a frame of every grey", .text = frameToText(randomFrame({64, 48})), .rows = 69},
        {.what = "the most rows kept", .text = uniformText(' ', kMaxTextRows), .rows = kMaxTextRows},
        {.what = "a row more than the cap", .text = uniformText(' ', kMaxTextRows + 1), .rows = -1},
        {.what = "a row without its line feed", .text = row.substr(0, kTextRowCharacters), .rows = -1},
        {.what = "a character past the ramp",
         .text = with(uniformText(' ', 3), kTextRowLength + 5, ')'),
         .rows = -1},
        {.what = "a character below the ramp", .text = with(row, 3, '\x1f'), .rows = -1},
        {.what = "a line feed in place of a character", .text = with(row, 0, '\n'), .rows = -1},
        {.what = "a character in place of the line feed",
         .text = with(uniformText('!', 2), kTextRowLength - 1, '!'),
         .rows = -1},
        {.what = "a loading message", .text = "50%", .rows = -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textFrameRows(c.text), c.rows) << c.what;
        EXPECT_EQ(isWellFormedTextFrame(c.text), c.rows >= 0) << c.what;
    }
}

}  // namespace
