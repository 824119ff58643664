// What becomes of Qt's messages in the program: all are silent but a fatal
// one, which ends the process with status 1 after one line on standard error,
// whichever thread raises it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include <QLoggingCategory>
#include <QtGlobal>

#include "tests/support/output_capture.h"
#include "window/toolkit_messages.h"

namespace {

Q_LOGGING_CATEGORY(testCategory, "velbo.test")
// The category of Qt's X platform plugin, whose warnings come before its
// fatal message.
Q_LOGGING_CATEGORY(xcbCategory, "qt.qpa.xcb")
// Qt's plugin loader, and the Wayland platform plugin.
Q_LOGGING_CATEGORY(pluginCategory, "qt.qpa.plugin")
Q_LOGGING_CATEGORY(waylandCategory, "qt.qpa.wayland")

// Qt's fatal message when no platform plugin could start, as Qt 6.4 words it.
constexpr char kNoPlatform[] =
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling "
    "the application may fix this problem.\n\nAvailable platform plugins are: minimal, offscreen, xcb.\n";

struct FatalCase {
    const char* name = "";
    std::function<void()> raise;
    // What standard error holds in the end, all of it.
    const char* stderrPattern = "";
};

void fatalOnNewThread(const char* message)
{
    std::thread worker([message] { qFatal("%s", message); });
    worker.join();
}

const FatalCase kFatalCases[] = {
    // The line names the program, then gives the message.
    {.name = "MainThread", .raise = [] { qFatal("no display"); }, .stderrPattern = "^velbo: no display\n$"},
    // Qt's start-up failures come in several lines; the report is one.
    {.name = "SeveralLines",
     .raise = [] { qFatal("first line\n\nsecond line\n"); },
     .stderrPattern = "^velbo: first line second line\n$"},
    {.name = "OtherThread",
     .raise = [] { fatalOnNewThread("from a worker"); },
     .stderrPattern = "^velbo: from a worker\n$"},
    // The X plugin could not reach the display: the line names the display,
    // not the plugins.
    {.name = "DisplayUnreachable",
     .raise =
         [] {
             qCWarning(xcbCategory, "could not connect to display :99");
             qFatal("%s", kNoPlatform);
         },
     .stderrPattern = "^velbo: cannot open the display \":99\"\n$"},
    {.name = "NoDisplayNamed",
     .raise =
         [] {
             qCWarning(xcbCategory, "could not connect to display ");
             qFatal("%s", kNoPlatform);
         },
     .stderrPattern = "^velbo: cannot open a display: DISPLAY is not set\n$"},
    // A platform asked for by name (QT_QPA_PLATFORM) that is not there, or
    // that could not start: the line names it, and what it said.
    {.name = "PlatformNotThere",
     .raise =
         [] {
             qCWarning(pluginCategory, "Could not find the Qt platform plugin \"wayland\" in \"\"");
             qFatal("%s", kNoPlatform);
         },
     .stderrPattern = "^velbo: there is no platform \"wayland\"; available: minimal, offscreen, xcb\\.\n$"},
    {.name = "PlatformCannotStart",
     .raise =
         [] {
             qCWarning(waylandCategory, "Failed to create wl_display (No such file or directory)");
             qCInfo(pluginCategory,
                    "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.");
             qFatal("%s", kNoPlatform);
         },
     .stderrPattern = "^velbo: cannot start the platform \"wayland\": Failed to create wl_display \\(No such "
                      "file or directory\\)\n$"},
    // Other start-up failures keep Qt's words: no platform plugin found at
    // all, or a failure after a platform had started all the same.
    {.name = "NoPlatformPlugin",
     .raise = [] { qFatal("%s", kNoPlatform); },
     .stderrPattern =
         "^velbo: This application failed to start because no Qt platform plugin could be initialized\\. "
         "Reinstalling the application may fix this problem\\. Available platform plugins are: minimal, "
         "offscreen, xcb\\.\n$"},
    {.name = "OtherFailureAfterDisplayWarning",
     .raise =
         [] {
             qCWarning(xcbCategory, "could not connect to display :99");
             qFatal("cannot load the video module");
         },
     .stderrPattern = "^velbo: cannot load the video module\n$"},
    // Two at once: one is reported, the other waits for the end.
    {.name = "TwoThreadsAtOnce",
     .raise =
         [] {
             std::thread first([] { qFatal("first"); });
             std::thread second([] { qFatal("second"); });
             first.join();
             second.join();
         },
     // first or second; GoogleTest's regular expressions on Windows have no
     // alternation.
     .stderrPattern = "^velbo: \\w+\n$"},
};

class FatalMessage : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalMessage, EndsWithStatusOneAfterOneLine)
{
    // The cases start threads: the child process runs the test afresh
    // instead of being forked from a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installToolkitMessageHandler();
            GetParam().raise();
        },
        testing::ExitedWithCode(1), GetParam().stderrPattern);
}

INSTANTIATE_TEST_SUITE_P(Cases, FatalMessage, testing::ValuesIn(kFatalCases),
                         [](const testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// Everything short of fatal is dropped, and the program goes on.
TEST(OtherMessages, AreSilent)
{
    installToolkitMessageHandler();
    OutputCapture capture;
    qDebug("debug");
    qInfo("information");
    qWarning("warning");
    qCritical("critical");
    qCWarning(testCategory) << "a warning in a category";
    qCCritical(testCategory) << "a critical message in a category";
    std::thread([] { qWarning("a warning from another thread"); }).join();
    EXPECT_EQ(capture.take(), "");
}

}  // namespace
