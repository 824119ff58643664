// The worker against a scripted display and real clips: the dialog, loading,
// its progress, playback at an injected pace, and stopping at every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "tests/support/clip_maker.h"
#include "tests/support/scripted_display.h"
#include "tests/support/uniform_text.h"
#include "textframe/frame_to_text.h"
#include "video/opencv_video_source.h"
#include "worker/progress_message.h"
#include "worker/worker.h"

namespace {

using namespace std::chrono_literals;

// Frame i is flat at the middle of ramp level i mod 9, so its text frame is
// all one character, 32 + i mod 9, even after lossy compression.
unsigned char levelGrey(int i)
{
    return static_cast<unsigned char>(15 + 30 * (i % 9));
}
cv::Mat levelFrame(int i)
{
    return flatFrame({64, 48}, levelGrey(i));
}
char levelCharacter(int i)
{
    return static_cast<char>(32 + i % 9);
}

bool loadingEnded(const ScriptedDisplay& display)
{
    return !display.pauses.empty();
}

// With nothing to show the worker only waits for the close, in long waits
// that the close cuts short: waking often would keep a core busy for as long
// as the window is open.
bool onlyLongWaits(const ScriptedDisplay& display)
{
    return std::all_of(display.pauses.begin(), display.pauses.end(),
                       [](std::chrono::nanoseconds pause) { return pause >= 1s; });
}

// ---------------------------------------------------------------- real clips

TEST(WorkerOnRealClip, SamplesEveryThirdFrameAfterTheProbeAndLoopsThem)
{
    const std::string clip = writeClip("levels20.avi", 20, {64, 48}, levelFrame);
    OpenCvVideoSource source;
    ScriptedDisplay display;
    display.answers = {clip};
    // Two passes of the 7 text frames.
    display.closeWhen = [](const ScriptedDisplay& d) { return d.textFrames().size() == 14; };

    runWorker(display, source);

    // Frame 0 is the probe; the loading loop reads frames 1..19 with m = 0..18.
    std::vector<std::string> expectedMessages;
    for (int m = 0; m < 19; ++m)
        expectedMessages.push_back(progressMessage(m, 20));
    EXPECT_EQ(display.progressMessages(), expectedMessages);

    const int sampled[] = {1, 4, 7, 10, 13, 16, 19};
    const std::vector<std::string> frames = display.textFrames();
    ASSERT_EQ(frames.size(), 14u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], uniformText(levelCharacter(sampled[i % 7]), 69)) << "text frame " << i;
    EXPECT_FALSE(display.quitRequested);
}

TEST(WorkerOnRealClip, FramesFarTallerThanWideKeepTheirCappedTopRowsOfText)
{
    // 2 x 4096 pixels: 188,416 rows in full, 35 MB of text per frame.
    const auto level = [](int i) { return flatFrame({2, 4096}, levelGrey(i)); };
    const std::string clip = writeClip("levels-tall.avi", 20, {2, 4096}, level);
    OpenCvVideoSource source;
    ScriptedDisplay display;
    display.answers = {clip};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.textFrames().size() == 7; };

    runWorker(display, source);

    EXPECT_EQ(display.progressMessages().size(), 19u);
    const int sampled[] = {1, 4, 7, 10, 13, 16, 19};
    const std::vector<std::string> frames = display.textFrames();
    ASSERT_EQ(frames.size(), 7u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], uniformText(levelCharacter(sampled[i]), kMaxTextRows)) << "text frame " << i;
}

TEST(WorkerOnRealClip, FileThatIsNotAVideoBringsTheDialogBack)
{
    const std::string notVideo = scratchPath("notes.txt");
    std::ofstream(notVideo) << "just some words, not a video\n";
    const std::string missing = scratchPath("no-such-file.mp4");
    const std::string clip = writeClip("levels7.avi", 7, {64, 48}, levelFrame);
    OpenCvVideoSource source;
    ScriptedDisplay display;
    display.answers = {notVideo, missing, clip};
    display.closeWhen = loadingEnded;

    runWorker(display, source);

    EXPECT_EQ(display.dialogs, 3);
    EXPECT_EQ(display.progressMessages().size(), 6u);
    EXPECT_FALSE(display.quitRequested);
}

TEST(WorkerOnRealClip, PathWithChineseCharactersAndSpacesOpens)
{
    std::filesystem::create_directories(fsPath(scratchPath("视频 目录")));
    const std::string clip = writeClip("视频 目录/片 段.avi", 4, {64, 48}, levelFrame);
    OpenCvVideoSource source;
    ScriptedDisplay display;
    display.answers = {clip};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.textFrames().size() == 1; };

    runWorker(display, source);

    EXPECT_EQ(display.dialogs, 1);
    EXPECT_EQ(display.textFrames(), std::vector<std::string>{uniformText(levelCharacter(1), 69)});
}

TEST(WorkerOnRealClip, SingleFrameFileShowsNothingUntilClosed)
{
    const std::string clip = writeClip("single.avi", 1, {64, 48}, levelFrame);
    OpenCvVideoSource source;
    ScriptedDisplay display;
    display.answers = {clip};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.pauses.size() == 3; };

    runWorker(display, source);

    EXPECT_TRUE(display.shown.empty());
    EXPECT_EQ(display.pauses.size(), 3u);
    EXPECT_TRUE(onlyLongWaits(display));
}

// ------------------------------------------------------------ scripted source

// The loading rules' values, stated once here; every other case uses their
// names.
TEST(Loading, RulesHaveTheirValues)
{
    EXPECT_EQ(kSamplingStep, 3);
    EXPECT_EQ(kLoadingLimit, 6000);
    EXPECT_EQ(kFrameTotalCap, 6000);
    EXPECT_EQ(kMaxFramesRead, 6001);
    EXPECT_EQ(kMaxTextFrames, 2001);
}

struct LoadingCase {
    const char* rule = "";
    int frames = 0;                     // delivered, the probe included
    double reportedTotal = 0;           // what the file claims
    int failFrom = -1;                  // the read of this frame (0 = probe) fails; -1: none
    int failRetrieveAt = -1;            // this frame is decoded but cannot be delivered; -1: none
    size_t messages = 0;                // progress messages shown
    size_t textFrames = 0;              // text frames made
    const char* lastPercent = nullptr;  // the last progress message's percentage; null: no check
};

void PrintTo(const LoadingCase& c, std::ostream* out)
{
    *out << c.rule;
}

class Loading : public testing::TestWithParam<LoadingCase> {};

// Frame i drawn so that its text frame, one row, is no other frame's: i in
// base 9, a ramp level per digit, a digit per cell.
cv::Mat numberedFrame(int i)
{
    cv::Mat frame(1, kCellsAcross, CV_8UC3);
    for (int cell = 0; cell < kCellsAcross; ++cell, i /= 9)
        frame.at<cv::Vec3b>(0, cell) = cv::Vec3b::all(levelGrey(i % 9));
    return frame;
}

TEST_P(Loading, ReadsSamplesAndReports)
{
    const LoadingCase c = GetParam();
    ScriptedSource source;
    source.frames = c.frames;
    source.reportedTotal = c.reportedTotal;
    source.failFrom = c.failFrom;
    source.failRetrieveAt = c.failRetrieveAt;
    source.draw = numberedFrame;
    ScriptedDisplay display;
    display.answers = {"clip.mp4"};
    // One whole pass of playback and the first text frame of the next, then
    // close at the pause after it; with nothing to play, at the first wait.
    const size_t played = c.textFrames == 0 ? 0 : c.textFrames + 1;
    display.closeWhen = [played](const ScriptedDisplay& d) { return d.pauses.size() == played + 1; };

    runWorker(display, source);

    SCOPED_TRACE(c.rule);
    const std::vector<std::string> messages = display.progressMessages();
    EXPECT_EQ(messages.size(), c.messages);
    // The loop starts again after exactly c.textFrames text frames (no two
    // frames make the same text).
    const std::vector<std::string> frames = display.textFrames();
    ASSERT_EQ(frames.size(), played);
    if (!frames.empty()) {
        EXPECT_EQ(std::count(frames.begin(), frames.end(), frames.front()), 2) << "the first text frame";
        EXPECT_EQ(frames.back(), frames.front()) << "the text frame after one pass";
    }
    if (c.lastPercent != nullptr) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), std::string(kProgressPrefix) + c.lastPercent);
    }
}

const LoadingCase kLoadingCases[] = {
    {.rule = "a file that reports its 720 frames",
     .frames = 720,
     .reportedTotal = 720,
     .messages = 719,
     .textFrames = 240,
     .lastPercent = "99%"},
    {.rule = "the total is capped and loading stops right after sampling past the limit",
     .frames = 10000,
     .reportedTotal = 10000,
     .messages = kMaxFramesRead,
     .textFrames = kMaxTextFrames,
     .lastPercent = "100%"},
    {.rule = "more frames than reported: past 100",
     .frames = 400,
     .reportedTotal = 300,
     .messages = 399,
     .textFrames = 133,
     .lastPercent = "132%"},
    {.rule = "more frames than reported, stopped by the limit",
     .frames = 8000,
     .reportedTotal = 5000,
     .messages = kMaxFramesRead,
     .textFrames = kMaxTextFrames,
     .lastPercent = "120%"},
    {.rule = "fewer frames than reported: short of 100",
     .frames = 100,
     .reportedTotal = 200,
     .messages = 99,
     .textFrames = 33,
     .lastPercent = "49%"},
    {.rule = "a read failing mid-file ends loading",
     .frames = 720,
     .reportedTotal = 720,
     .failFrom = 50,
     .messages = 49,
     .textFrames = 17,
     .lastPercent = "6%"},
    {.rule = "a sampled frame that cannot be delivered mid-file ends loading",
     .frames = 720,
     .reportedTotal = 720,
     .failRetrieveAt = 49,
     .messages = 48,
     .textFrames = 16,
     .lastPercent = "6%"},
    {.rule = "an unknown total shows 0",
     .frames = 30,
     .reportedTotal = 0,
     .messages = 29,
     .textFrames = 10,
     .lastPercent = "0%"},
    {.rule = "a negative total shows 0",
     .frames = 30,
     .reportedTotal = -9.2e18,
     .messages = 29,
     .textFrames = 10,
     .lastPercent = "0%"},
    {.rule = "a single frame is only the probe", .frames = 1, .reportedTotal = 1},
    {.rule = "a failing probe skips loading", .frames = 720, .reportedTotal = 720, .failFrom = 0},
    {.rule = "a probe frame that cannot be delivered skips loading",
     .frames = 720,
     .reportedTotal = 720,
     .failRetrieveAt = 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Loading, testing::ValuesIn(kLoadingCases));

TEST(Loading, StopsBeforeTheNextReadWhenTheWindowCloses)
{
    ScriptedSource source;
    source.frames = 720;
    source.reportedTotal = 720;
    ScriptedDisplay display;
    display.answers = {"clip.mp4"};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.shown.size() == 5; };

    runWorker(display, source);

    EXPECT_EQ(display.shown.size(), 5u);
    EXPECT_EQ(source.grabs, 6) << "the probe and five reads, none after the close";
    EXPECT_TRUE(display.pauses.empty()) << "no playback";
}

// ------------------------------------------------------------------ playback

ScriptedSource threeTextFrames()
{
    // Frames 1, 4 and 7 are sampled; make each one recognisable.
    ScriptedSource source;
    source.frames = 9;
    source.reportedTotal = 9;
    // One row of text each.
    source.draw = [](int i) { return flatFrame({kCellsAcross, 1}, static_cast<unsigned char>(30 * i)); };
    return source;
}

TEST(Playback, LoopsTheTextFramesInOrderWithAPauseBeforeEach)
{
    // The program's pace, and the shorter one that tests of the real window
    // use.
    for (const std::chrono::nanoseconds pace :
         {std::chrono::nanoseconds(kPlaybackPace), std::chrono::nanoseconds(7ms)}) {
        SCOPED_TRACE(pace.count());
        ScriptedSource source = threeTextFrames();
        ScriptedDisplay display;
        display.answers = {"clip.mp4"};
        display.closeWhen = [](const ScriptedDisplay& d) { return d.textFrames().size() == 7; };

        runWorker(display, source, pace);

        const std::string a = uniformText(levelCharacter(1), 1);
        const std::string b = uniformText(levelCharacter(4), 1);
        const std::string c = uniformText(levelCharacter(7), 1);
        EXPECT_EQ(display.textFrames(), (std::vector<std::string>{a, b, c, a, b, c, a}));
        EXPECT_EQ(display.pauses, std::vector<std::chrono::nanoseconds>(7, pace));
    }
    EXPECT_EQ(kPlaybackPace, 125ms);
}

TEST(Playback, ClosingDuringAPauseShowsNoFurtherFrame)
{
    ScriptedSource source = threeTextFrames();
    ScriptedDisplay display;
    display.answers = {"clip.mp4"};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.pauses.size() == 2; };

    runWorker(display, source);

    EXPECT_EQ(display.textFrames().size(), 1u);
}

TEST(Playback, NoTextFramesWaitsUntilClosedWithoutShowing)
{
    ScriptedSource source;
    source.frames = 1;
    ScriptedDisplay display;
    display.answers = {"clip.mp4"};
    display.closeWhen = [](const ScriptedDisplay& d) { return d.pauses.size() == 4; };

    runWorker(display, source);

    EXPECT_TRUE(display.shown.empty());
    EXPECT_EQ(display.pauses.size(), 4u);
    EXPECT_TRUE(onlyLongWaits(display));
}

// --------------------------------------------------------- choosing the file

struct ChoiceCase {
    const char* rule = "";
    std::deque<std::string> answers = {};  // the dialog's answers; none left: the window has closed
    bool opens = false;                    // whether the source opens whatever it is asked to
    int closeAtDialog = 0;                 // the window closes while this dialog is up; 0: never
    int dialogs = 0;
    std::vector<std::string> opened = {};  // the paths the source is asked to open, in order
    bool quit = false;
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.rule;
}

class Choosing : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choosing, AsksAgainQuitsOrEnds)
{
    const ChoiceCase c = GetParam();
    ScriptedSource source;
    source.opens = c.opens;
    source.frames = 4;
    ScriptedDisplay display;
    display.answers = c.answers;
    display.closeWhen = [&c](const ScriptedDisplay& d) {
        return d.dialogs == c.closeAtDialog || !d.pauses.empty();
    };

    runWorker(display, source);

    SCOPED_TRACE(c.rule);
    EXPECT_EQ(display.dialogs, c.dialogs);
    EXPECT_EQ(display.dialogsWhileClosed, 0);
    EXPECT_EQ(source.paths, c.opened) << "a cancel (\"\") is never handed to the source";
    EXPECT_EQ(display.quitRequested, c.quit);
}

const ChoiceCase kChoiceCases[] = {
    {.rule = "a cancelled dialog quits at once", .answers = {""}, .dialogs = 1, .quit = true},
    {.rule = "a cancel quits even where any path would open",
     .answers = {""},
     .opens = true,
     .dialogs = 1,
     .quit = true},
    {.rule = "files that do not open bring the dialog back",
     .answers = {"a", "b", "c", ""},
     .dialogs = 4,
     .opened = {"a", "b", "c"},
     .quit = true},
    {.rule = "a file that opens ends the choosing",
     .answers = {"a", "b"},
     .opens = true,
     .dialogs = 1,
     .opened = {"a"}},
    {.rule = "a window closed during the dialog is not asked again",
     .answers = {"a", "b"},
     .closeAtDialog = 1,
     .dialogs = 1,
     .opened = {"a"}},
    {.rule = "no dialog can be shown once the window is gone"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Choosing, testing::ValuesIn(kChoiceCases));

// ------------------------------------------------- a close while inside a call

// The window closes while the worker is inside a call of the video source
// (an open or a read that blocks in the kernel, say). Once the call returns,
// the worker must neither read on, nor ask for a dialog, nor play.
struct StuckCase {
    const char* rule = "";
    bool opens = true;
    bool closeInOpen = false;  // the window closes inside the open
    int closeInGrab = -1;      // the window closes inside the read of this frame (0 = probe); -1: never
    int grabs = 0;             // reads that succeeded in all
    size_t shown = 0;
};

void PrintTo(const StuckCase& c, std::ostream* out)
{
    *out << c.rule;
}

class ClosedInsideACall : public testing::TestWithParam<StuckCase> {};

TEST_P(ClosedInsideACall, TheWorkerGoesNoFurtherOnceTheCallReturns)
{
    const StuckCase c = GetParam();
    ScriptedSource source;
    source.frames = 720;
    source.reportedTotal = 720;
    source.opens = c.opens;
    ScriptedDisplay display;
    display.answers = {"stuck.mp4", "other.mp4"};
    if (c.closeInOpen)
        source.whileOpening = [&display] { display.open = false; };
    source.whileGrabbing = [&display, &c](int frame) {
        if (frame == c.closeInGrab)
            display.open = false;
    };

    runWorker(display, source);

    SCOPED_TRACE(c.rule);
    EXPECT_EQ(display.dialogs, 1);
    EXPECT_EQ(display.dialogsWhileClosed, 0);
    EXPECT_EQ(source.grabs, c.grabs);
    EXPECT_EQ(display.shown.size(), c.shown);
    EXPECT_TRUE(display.pauses.empty()) << "no playback";
    EXPECT_FALSE(display.quitRequested);
}

const StuckCase kStuckCases[] = {
    {.rule = "an open that succeeds in the end: only the probe", .closeInOpen = true, .grabs = 1},
    {.rule = "an open that fails in the end: no dialog again", .opens = false, .closeInOpen = true},
    {.rule = "the probe read", .closeInGrab = 0, .grabs = 1},
    {.rule = "a read of a sampled frame", .closeInGrab = 4, .grabs = 5, .shown = 3},
    {.rule = "a read of a frame passed over", .closeInGrab = 6, .grabs = 7, .shown = 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClosedInsideACall, testing::ValuesIn(kStuckCases));

// ------------------------------------------------- an exception from the source

// An allocation that fails or one of OpenCV's exceptions, thrown from inside
// the source: the worker ends there, quietly, as after any other failure,
// and asks for nothing more; the window stays as it was until it is closed.
struct ThrowCase {
    const char* rule = "";
    bool inOpen = false;  // thrown from the open
    int inGrab = -1;      // thrown from the read of this frame (0 = probe); -1: never
    std::function<void()> raise;
    size_t shown = 0;
};

void PrintTo(const ThrowCase& c, std::ostream* out)
{
    *out << c.rule;
}

class ThrownInsideACall : public testing::TestWithParam<ThrowCase> {};

TEST_P(ThrownInsideACall, EndsTheWorkerWithoutLettingItOut)
{
    const ThrowCase c = GetParam();
    ScriptedSource source;
    source.frames = 720;
    source.reportedTotal = 720;
    ScriptedDisplay display;
    display.answers = {"large.mp4", "other.mp4"};
    if (c.inOpen)
        source.whileOpening = c.raise;
    source.whileGrabbing = [&c](int frame) {
        if (frame == c.inGrab)
            c.raise();
    };

    EXPECT_NO_THROW(runWorker(display, source));

    SCOPED_TRACE(c.rule);
    EXPECT_EQ(display.dialogs, 1);
    EXPECT_EQ(display.shown.size(), c.shown);
    EXPECT_TRUE(display.pauses.empty()) << "no playback";
    EXPECT_FALSE(display.quitRequested) << "the window stays open";
}

const ThrowCase kThrowCases[] = {
    {.rule = "an allocation failing in the open", .inOpen = true, .raise = [] { throw std::bad_alloc(); }},
    {.rule = "an allocation failing in the probe read", .inGrab = 0, .raise = [] { throw std::bad_alloc(); }},
    {.rule = "OpenCV's exception in a read while loading",
     .inGrab = 4,
     .raise = [] { throw cv::Exception(cv::Error::StsNoMem, "no memory", "grab", "here", 1); },
     .shown = 3},
    {.rule = "something that is not a std::exception", .inGrab = 2, .raise = [] { throw 7; }, .shown = 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ThrownInsideACall, testing::ValuesIn(kThrowCases));

}  // namespace
