#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "player/change_video.h"
#include "tests/support/clip_maker.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kProgressPrefix = QStringLiteral("当前读取进度：");

QString shownText(const ChangeVideo& window)
{
    return window.textArea()->toPlainText();
}

// Runs the window's event loop while `shouldClose` is asked every few
// milliseconds on the UI thread; the window is closed once it says so, or
// after a generous limit so that a broken case fails instead of hanging.
// Tells how long run() took to return after the close.
struct RunResult {
    Clock::duration afterClose{};
    bool closed = false;
    bool timedOut = false;
};
RunResult runPolling(ChangeVideo& window, const std::function<bool()>& shouldClose)
{
    constexpr auto kLimit = 30s;
    RunResult result;
    std::optional<Clock::time_point> closedAt;
    const Clock::time_point start = Clock::now();
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        if (closedAt)
            return;
        result.timedOut = Clock::now() - start > kLimit;
        if (result.timedOut || shouldClose()) {
            closedAt = Clock::now();
            window.close();
        }
    });
    poller.start(2);
    window.run();
    const Clock::time_point end = Clock::now();
    result.closed = closedAt.has_value();
    result.afterClose = end - closedAt.value_or(end);
    return result;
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
    EXPECT_EQ(window.size(), QSize(1283, 721));
    EXPECT_EQ(window.minimumSize(), QSize(1283, 721)) << "not resizable";
    EXPECT_EQ(window.maximumSize(), QSize(1283, 721)) << "not resizable";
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
        {1920, 1080, {318, 179}},  // 318.5 and 179.5
        {1280, 720, {-1, 0}},      // -1.5 and -0.5: toward zero, not down
        {1283, 721, {0, 0}},
        {800, 600, {-241, -60}},
        {3840, 2160, {1278, 719}},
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
    std::atomic<bool> firstShown{false}, secondShown{true}, afterClose{true};
    std::thread worker([&] {
        firstShown = window.showText("first\nframe\n");
        secondShown = window.showText("当前读取进度：7%");
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        afterClose = window.showText("too late");
        step = 3;
    });
    while (step != 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(shownText(window), "当前读取进度：7%");

    window.close();
    step = 2;
    while (step != 3)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_FALSE(afterClose);
    EXPECT_EQ(shownText(window), "当前读取进度：7%");
}

TEST(ChangeVideoWindow, PlaysTheChosenClipAndEndsPromptlyWhenClosed)
{
    const std::string clip = writeClip("window-levels.avi", 20, {64, 48}, levelFrames({64, 48}));
    int dialogs = 0;
    ChangeVideo window([&](QWidget*) {
        ++dialogs;
        return QString::fromStdString(clip);
    });
    // Frame 1 is the first text frame: ramp level 1, '!' everywhere.
    const QString firstTextFrame = QString(184, '!') + '\n';
    bool sawProgress = false;
    const RunResult result = runPolling(window, [&] {
        const QString text = shownText(window);
        sawProgress = sawProgress || text.startsWith(kProgressPrefix);
        return text.startsWith(firstTextFrame);
    });

    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(sawProgress);
    EXPECT_LT(result.afterClose, 1s);
    EXPECT_FALSE(window.running());
}

TEST(ChangeVideoWindow, ClosingDuringLoadingEndsWithoutPlayback)
{
    // Long enough that loading is still going when the first message shows.
    const std::string clip = writeClip("window-long.avi", 900, {320, 240}, levelFrames({320, 240}));
    ChangeVideo window([&](QWidget*) { return QString::fromStdString(clip); });
    const RunResult result =
        runPolling(window, [&] { return shownText(window).startsWith(kProgressPrefix); });

    EXPECT_FALSE(result.timedOut);
    EXPECT_LT(result.afterClose, 1s);
    EXPECT_TRUE(shownText(window).startsWith(kProgressPrefix)) << "no text frame was shown";
}

TEST(ChangeVideoWindow, CancelledDialogEndsTheLoopAndLeavesTheWindowAlone)
{
    int dialogs = 0;
    ChangeVideo window([&](QWidget*) {
        ++dialogs;
        return QString();
    });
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
    ChangeVideo window([&](QWidget* parent) {
        ++dialogs;
        parent->close();
        return QString::fromStdString(scratchPath("does-not-exist.mp4"));
    });
    const Clock::time_point start = Clock::now();
    window.run();

    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(shownText(window).isEmpty());
}

}  // namespace
