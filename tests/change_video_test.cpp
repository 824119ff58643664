// The real window on Qt's offscreen platform: its look, the text area,
// playback at a short pace, closing, and the end of a stuck worker.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "tests/support/clip_maker.h"
#include "tests/support/run_polling.h"
#include "textframe/frame_to_text.h"
#include "video/opencv_video_source.h"
#include "window/change_video.h"
#include "window/toolkit_messages.h"
#include "worker/progress_message.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kPrefix = QString::fromUtf8(kProgressPrefix.data(), kProgressPrefix.size());
// A progress message, as the worker would show it.
const std::string kSomeProgress = progressMessage(7, 100);

QString shownText(const ChangeVideo& window)
{
    return window.textArea()->toPlainText();
}

// Frame i is flat at the middle of ramp level i mod 9.
std::function<cv::Mat(int)> levelFrames(cv::Size size)
{
    return [size](int i) { return flatFrame(size, static_cast<unsigned char>(15 + 30 * (i % 9))); };
}

TEST(ChangeVideoWindow, IsAFixedSizeBlackTextAreaWithoutFrameOrScrollBars)
{
    ChangeVideo window;
    window.show();
    QCoreApplication::processEvents();
    const QPlainTextEdit* txt = window.textArea();

    EXPECT_EQ(window.windowTitle(), "ZUX");
    const QSize size(1283, 721);
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(window.minimumSize(), size) << "not resizable";
    EXPECT_EQ(window.maximumSize(), size) << "not resizable";
    EXPECT_EQ(txt->geometry(), window.rect()) << "the text area fills the window";

    EXPECT_EQ(txt->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(txt->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(txt->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(txt->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(txt->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(txt->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(txt->palette().color(QPalette::Highlight), QColor(165, 42, 42));
    EXPECT_EQ(txt->font().pointSize(), 8);
    EXPECT_TRUE(txt->toPlainText().isEmpty());

    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(window.pos(), ChangeVideo::centredOrigin(screen.width(), screen.height()));
}

// Character art needs every ramp character to take the same width.
TEST(ChangeVideoWindow, RampCharactersTakeTheSameWidth)
{
    // The font is the platform's fixed-width one; Qt's minimal platform (the
    // Windows tests' stand-in for the offscreen one) knows none.
    if (QGuiApplication::platformName() == QStringLiteral("minimal"))
        GTEST_SKIP() << "no fixed-width system font on the minimal platform";
    ChangeVideo window;
    const QFontMetrics metrics(window.textArea()->font());
    for (const char ch : std::string(" !\"#$%&'("))
        EXPECT_EQ(metrics.horizontalAdvance(QChar(ch)), metrics.horizontalAdvance(QChar(' '))) << ch;
}

TEST(ChangeVideoWindow, CentredOriginTruncatesTowardZero)
{
    const struct {
        int screenWidth, screenHeight;
        QPoint origin;
    } cases[] = {
        {1920, 1080, {318, 179}},   // 318.5 and 179.5
        {1280, 720, {-1, 0}},       // -1.5 and -0.5: toward zero, not down
        {1283, 721, {0, 0}},        // a screen just the window's size
        {800, 600, {-241, -60}},    // smaller in both directions
        {3840, 2160, {1278, 719}},  // 4K UHD: 1278.5 and 719.5
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeVideo::centredOrigin(c.screenWidth, c.screenHeight), c.origin)
            << c.screenWidth << " x " << c.screenHeight;
}

TEST(ChangeVideoWindow, ShowTextReplacesTheWholeContentUntilTheWindowCloses)
{
    ChangeVideo window;
    window.show();
    std::atomic<int> step{0};
    std::atomic<bool> firstShown{false}, secondShown{true}, sameAfterClose{true}, afterClose{true};
    std::thread worker([&] {
        firstShown = window.showText("first\nframe\n");
        secondShown = window.showText(kSomeProgress);
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        // The same text again: the area holds it, but the worker must still
        // learn that the window has closed.
        sameAfterClose = window.showText(kSomeProgress);
        afterClose = window.showText("too late");
        step = 3;
    });
    while (step != 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(shownText(window).toStdString(), kSomeProgress);

    window.close();
    step = 2;
    while (step != 3)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_FALSE(sameAfterClose);
    EXPECT_FALSE(afterClose);
    EXPECT_EQ(shownText(window).toStdString(), kSomeProgress);
}

// Calls showText() on a thread of its own, as the worker does, while this
// (the UI) thread runs the event loop; returns what showText() returned.
bool showFromWorker(ChangeVideo& window, const std::string& text)
{
    std::atomic<bool> done{false};
    bool shown = false;
    std::thread worker([&] {
        shown = window.showText(text);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    return shown;
}

struct Touch {
    const char* name;
    bool touches;  // whether it changes the area at all
    std::function<void(QPlainTextEdit&)> act;
};

// What a person can change about the area besides its text.
auto areaState(const QPlainTextEdit& area)
{
    return std::make_tuple(area.textCursor().position(), area.textCursor().hasSelection(),
                           area.horizontalScrollBar()->value(), area.verticalScrollBar()->value());
}

// The worker shows a text, then the same text again. In between a person may
// have touched the area; if so, the area is written again and ends as
// setPlainText() leaves it: the text, the cursor at the start, nothing
// selected, scrolled to the top-left corner. Untouched, it already is so, and
// it is not written again.
TEST(ChangeVideoWindow, SameTextAgainRewritesTheAreaOnlyWhenSomeoneTouchedIt)
{
    // Wider and taller than the window, so that the area can scroll.
    std::string text;
    for (int row = 0; row < 300; ++row)
        text += std::string(400, static_cast<char>('!' + row % 8)) + '\n';
    const std::vector<Touch> touches = {
        {"nothing", false, [](QPlainTextEdit&) {}},
        {"everything selected", true, [](QPlainTextEdit& area) { area.selectAll(); }},
        {"cursor moved", true,
         [](QPlainTextEdit& area) {
             QTextCursor cursor = area.textCursor();
             cursor.setPosition(10);
             area.setTextCursor(cursor);
         }},
        {"scrolled down", true, [](QPlainTextEdit& area) { area.verticalScrollBar()->setValue(3); }},
        {"scrolled right", true, [](QPlainTextEdit& area) { area.horizontalScrollBar()->setValue(40); }},
        {"a character typed", true, [](QPlainTextEdit& area) { area.insertPlainText(QStringLiteral("x")); }},
    };
    for (const Touch& touch : touches) {
        SCOPED_TRACE(touch.name);
        ChangeVideo window;
        window.show();
        auto* area = window.findChild<QPlainTextEdit*>();
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(showFromWorker(window, text));
        QCoreApplication::processEvents();  // lays the text out, so that it can scroll

        int writes = 0;
        QObject::connect(area, &QPlainTextEdit::textChanged, [&] { ++writes; });
        const auto before = areaState(*area);
        touch.act(*area);
        ASSERT_EQ(touch.touches, areaState(*area) != before || writes > 0) << "the case is not what it says";
        writes = 0;

        ASSERT_TRUE(showFromWorker(window, text));
        EXPECT_EQ(writes > 0, touch.touches);
        EXPECT_EQ(area->toPlainText().toStdString(), text);
        EXPECT_EQ(area->textCursor().position(), 0);
        EXPECT_FALSE(area->textCursor().hasSelection());
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        window.close();
    }
}

// A program that cannot read videos (its video module is missing, say) is a
// broken install: the dialog may come up, but then the loop ends and the
// toolkit's fatal message says why, in one line.
TEST(ChangeVideoWindowDeathTest, SourceThatCannotBeMadeEndsInAFatalMessageSayingWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto broken = []() -> std::unique_ptr<VideoSource> {
        throw std::runtime_error("cannot load its video module /nowhere/velbo_video.so: gone");
    };
    EXPECT_DEATH(
        {
            // As the program does: a fatal message is one line on standard
            // error, with the program's name; the others are dropped.
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtFatalMsg)
                    std::fprintf(stderr, "velbo: %s\n", qUtf8Printable(message));
            });
            ChangeVideo window([](QWidget*) { return QString(); }, broken);
            window.run();
        },
        "velbo: cannot load its video module /nowhere/velbo_video.so: gone\n");
}

TEST(ChangeVideoWindow, PlaysTheChosenClipAndEndsPromptlyWhenClosed)
{
    const std::string clip = writeClip("window-levels.avi", 20, {64, 48}, levelFrames({64, 48}));
    int dialogs = 0;
    ChangeVideo window(
        [&](QWidget*) {
            ++dialogs;
            return QString::fromStdString(clip);
        },
        newOpenCvVideoSource);
    // Frame 1 is the first text frame: ramp level 1, '!' everywhere.
    const QString firstTextFrame = QString(kTextRowCharacters, '!') + '\n';
    bool sawProgress = false;
    const RunResult result = runPolling(window, [&] {
        const QString text = shownText(window);
        sawProgress = sawProgress || text.startsWith(kPrefix);
        return text.startsWith(firstTextFrame);
    });

    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(sawProgress);
    EXPECT_LT(result.afterClose, 5s);
    EXPECT_FALSE(window.running());
}

TEST(ChangeVideoWindow, ClosingDuringLoadingEndsWithoutPlayback)
{
    // Long enough that loading is still going when the first message shows.
    const std::string clip = writeClip("window-long.avi", 900, {320, 240}, levelFrames({320, 240}));
    ChangeVideo window([&](QWidget*) { return QString::fromStdString(clip); }, newOpenCvVideoSource);
    const RunResult result = runPolling(window, [&] { return shownText(window).startsWith(kPrefix); });

    EXPECT_FALSE(result.timedOut);
    EXPECT_LT(result.afterClose, 5s);
    EXPECT_TRUE(shownText(window).startsWith(kPrefix)) << "no text frame was shown";
}

// A file of one frame leaves nothing to play: the worker waits, in one long
// wait, for the window to close, and the close must cut that wait short.
TEST(ChangeVideoWindow, NothingToPlayWaitsForTheCloseAndEndsWithIt)
{
    const std::string clip = writeClip("window-single.avi", 1, {64, 48}, levelFrames({64, 48}));
    ChangeVideo window([&](QWidget*) { return QString::fromStdString(clip); }, newOpenCvVideoSource);
    const Clock::time_point start = Clock::now();
    const RunResult result = runPolling(window, [&] { return Clock::now() - start > 500ms; });

    EXPECT_FALSE(result.timedOut);
    EXPECT_LT(result.afterClose, 5s);
    EXPECT_TRUE(shownText(window).isEmpty());
}

TEST(ChangeVideoWindow, CancelledDialogEndsTheLoopAndLeavesTheWindowAlone)
{
    int dialogs = 0;
    ChangeVideo window(
        [&](QWidget*) {
            ++dialogs;
            return QString();
        },
        newOpenCvVideoSource);
    const Clock::time_point start = Clock::now();
    const RunResult result = runPolling(window, [] { return false; });

    EXPECT_FALSE(result.closed);
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(window.isVisible()) << "a quit ends the loop; it does not close the window";
    EXPECT_FALSE(window.running());
}

TEST(ChangeVideoWindow, WindowClosedDuringTheDialogIsNotAskedAgain)
{
    int dialogs = 0;
    ChangeVideo window(
        [&](QWidget* parent) {
            ++dialogs;
            parent->close();
            return QString::fromStdString(scratchPath("does-not-exist.mp4"));
        },
        newOpenCvVideoSource);
    const Clock::time_point start = Clock::now();
    window.run();

    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(shownText(window).isEmpty());
}

// ------------------------------------------- a worker stuck inside a call

// Where the worker is when it stops returning from a call: in making its
// video source (loading the video module), in opening the file, in the probe
// read, or in a later read.
enum class StuckIn { MakingTheSource, Open, Probe, Loading };

// A video source that never returns from one of its calls, and says when the
// worker has gone in.
class StuckSource final : public VideoSource {
public:
    StuckSource(StuckIn where, std::atomic<bool>& inside) : where_(where), inside_(inside) {}

    bool open(const std::string&) override
    {
        if (where_ == StuckIn::Open)
            stayForGood(inside_);
        return true;
    }
    bool grab() override
    {
        if ((where_ == StuckIn::Probe && grabs_ == 0) || (where_ == StuckIn::Loading && grabs_ == 5))
            stayForGood(inside_);
        ++grabs_;
        return true;
    }
    bool retrieveText(std::string& text) override
    {
        text = frameToText(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(128)));
        return true;
    }
    double frameCount() override { return 100; }

    [[noreturn]] static void stayForGood(std::atomic<bool>& inside)
    {
        inside = true;
        for (;;)
            std::this_thread::sleep_for(1h);
    }

private:
    StuckIn where_;
    std::atomic<bool>& inside_;
    int grabs_ = 0;
};

// Sets up the death test's process as the program's own: Qt's chatter is
// dropped, and a worker still running half a second after the loop ends the
// process with status 0. Should the process not end, a watchdog ends it with
// status 3 after 10 s.
void endLikeTheProgramOrAfterAWatchdog()
{
    std::thread([] {
        std::this_thread::sleep_for(10s);
        std::_Exit(3);
    }).detach();
    installToolkitMessageHandler();
    WorkerThread::setDeadline(WorkerThread::kProgramDeadline);
}

// Runs the window on a worker that gets stuck `where`, and closes the window
// once it is. Does not return: the process must end with status 0.
void closeWhileTheWorkerIsStuck(StuckIn where, const std::string& path)
{
    endLikeTheProgramOrAfterAWatchdog();
    static std::atomic<bool> inside{false};
    ChangeVideo window([path](QWidget*) { return QString::fromStdString(path); },
                       [where]() -> std::unique_ptr<VideoSource> {
                           if (where == StuckIn::MakingTheSource)
                               StuckSource::stayForGood(inside);
                           return std::make_unique<StuckSource>(where, inside);
                       });
    runPolling(window, [] { return inside.load(); });
}

class StuckWorkerDeathTest : public testing::TestWithParam<std::pair<const char*, StuckIn>> {};

TEST_P(StuckWorkerDeathTest, ClosingTheWindowEndsTheProcessWithStatus0)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeWhileTheWorkerIsStuck(GetParam().second, "stuck.mp4"), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Calls, StuckWorkerDeathTest,
                         testing::Values(std::make_pair("making_the_source", StuckIn::MakingTheSource),
                                         std::make_pair("open", StuckIn::Open),
                                         std::make_pair("probe", StuckIn::Probe),
                                         std::make_pair("loading", StuckIn::Loading)),
                         [](const auto& info) { return std::string(info.param.first); });

#ifdef __linux__
// Runs the window on the real video source, the dialog answering `path`, and
// closes the window a second later, by when the worker waits in the kernel
// for that file. Does not return: the process must end with status 0.
void closeWhileAwaitingARealFile(const std::string& path)
{
    endLikeTheProgramOrAfterAWatchdog();
    ChangeVideo window([path](QWidget*) { return QString::fromStdString(path); }, newOpenCvVideoSource);
    QTimer::singleShot(1s, &window, &QWidget::close);
    window.run();
}

// Another holder's write lease keeps every open of the file waiting until the
// holder lets go, or for the kernel's lease-break time (45 s by default), as
// a stalled network mount would.
TEST(StuckWorkerOnARealFileDeathTest, LeasedFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string clip = writeClip("leased.avi", 20, {64, 48}, levelFrames({64, 48}));
    EXPECT_EXIT(
        {
            // The lease holder is this process; the kernel tells it of the
            // breaking open with SIGIO, which would end it.
            std::signal(SIGIO, SIG_IGN);
            const int fd = ::open(clip.c_str(), O_RDONLY);
            if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
                std::fputs("cannot take a write lease here\n", stderr);
                std::_Exit(4);
            }
            closeWhileAwaitingARealFile(clip);
        },
        testing::ExitedWithCode(0), "");
}

// A "regular" file whose read waits for the kernel's next message.
TEST(StuckWorkerOnARealFileDeathTest, KernelMessages)
{
    const int probe = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (probe < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    ::close(probe);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeWhileAwaitingARealFile("/proc/kmsg"), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
