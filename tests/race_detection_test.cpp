// For the ThreadSanitizer build: a data race of our own, carried through the
// same path as the worker's calls to the UI thread, is still reported under
// the suppressions that the thread tests run with; the same program without
// the race is not.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include <QCoreApplication>

#include "window/ui_task_queue.h"
#include "worker/ui_handoff.h"

namespace {

// ThreadSanitizer's exit status once it has reported anything.
constexpr int kSanitizerFoundSomething = 66;

// A plain int that the UI thread and a worker both write, the UI thread
// first, in a task that the worker hands to it. With `waitForUi` the worker
// waits for that task to have run before its own write, as the worker waits
// for every action it hands over. Without, it only watches the write happen
// through a relaxed atomic flag, which orders nothing: the two writes are a
// data race, whatever the moments at which they fall. Returns 0 when both
// writes were made.
int writeFromBothThreads(bool waitForUi)
{
    static int argc = 1;
    static char name[] = "race_detection_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    UiTaskQueue tasks;
    UiHandoff handoff([&tasks](std::function<void()> task) { tasks.post(std::move(task)); });
    int sharedCount = 0;
    std::atomic<bool> uiWrote{false};
    std::thread worker([&] {
        const UiHandoff::Pending uiWrite = handoff.start([&] {
            ++sharedCount;
            uiWrote.store(true, std::memory_order_relaxed);
        });
        if (waitForUi) {
            handoff.wait(uiWrite);
        } else {
            while (!uiWrote.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
        ++sharedCount;
        tasks.post([] { QCoreApplication::exit(0); });
    });
    QCoreApplication::exec();
    handoff.close();
    worker.join();
    return sharedCount == 2 ? 0 : 1;
}

TEST(RaceDetectionDeathTest, AnUnorderedWriteThroughTheHandOffIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(writeFromBothThreads(false)), testing::ExitedWithCode(kSanitizerFoundSomething),
                "ThreadSanitizer: data race.*writeFromBothThreads");
}

TEST(RaceDetectionDeathTest, TheSameWritesOrderedByTheHandOffAreNot)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(writeFromBothThreads(true)), testing::ExitedWithCode(0), "");
}

}  // namespace
