// What becomes of Qt's messages in the program: all are silent but a fatal
// one, which ends the process with status 1 after one line on standard error,
// whichever thread raises it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include <QLoggingCategory>
#include <QtGlobal>

#include "player/toolkit_messages.h"
#include "tests/support/output_capture.h"

namespace {

Q_LOGGING_CATEGORY(testCategory, "velbo.test")

struct FatalCase {
    const char* name;
    std::function<void()> raise;
    // What standard error holds in the end, all of it.
    const char* stderrPattern;
};

void fatalOnNewThread(const char* message)
{
    std::thread worker([message] { qFatal("%s", message); });
    worker.join();
}

const FatalCase kFatalCases[] = {
    // The line names the program, then gives the message.
    {"MainThread", [] { qFatal("no display"); }, "^velbo: no display\n$"},
    // Qt's start-up failures come in several lines; the report is one.
    {"SeveralLines", [] { qFatal("first line\n\nsecond line\n"); }, "^velbo: first line second line\n$"},
    {"OtherThread", [] { fatalOnNewThread("from a worker"); }, "^velbo: from a worker\n$"},
    // Two at once: one is reported, the other waits for the end.
    {"TwoThreadsAtOnce",
     [] {
         std::thread first([] { qFatal("first"); });
         std::thread second([] { qFatal("second"); });
         first.join();
         second.join();
     },
     // first or second; GoogleTest's regular expressions on Windows have no
     // alternation.
     "^velbo: \\w+\n$"},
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

} // namespace
