// The hand-off: actions run on the UI thread in order, and every wait ends
// once it is closed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "worker/ui_handoff.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the UI thread's event loop: tasks posted from any thread are
// queued, and the test's own thread runs them when it chooses.
class TaskQueue {
public:
    UiHandoff::Post poster()
    {
        return [this](std::function<void()> task) {
            {
                std::lock_guard lock(mutex_);
                tasks_.push_back(std::move(task));
            }
            arrived_.notify_all();
        };
    }

    // Runs one task, waiting up to `timeout` for one to arrive.
    bool runOne(std::chrono::milliseconds timeout = 5s)
    {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!arrived_.wait_for(lock, timeout, [&] { return !tasks_.empty(); }))
                return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }

    void runAll()
    {
        while (runOne(0ms)) {
        }
    }

    size_t pending()
    {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> tasks_;
};

TEST(UiHandoff, RunsEachActionOnTheUiThreadWhileTheCallerWaits)
{
    TaskQueue ui;
    UiHandoff handoff(ui.poster());
    std::vector<std::thread::id> ranOn;
    std::vector<int> order;

    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(handoff.run([&, i] {
                ranOn.push_back(std::this_thread::get_id());
                order.push_back(i);
            }));
            // The action has run by the time run() returns.
            EXPECT_EQ(order.size(), static_cast<size_t>(i + 1));
        }
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ui.runOne());
    worker.join();

    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(UiHandoff, CloseReleasesAWaitingCallerAndDropsItsAction)
{
    TaskQueue ui;
    UiHandoff handoff(ui.poster());
    std::atomic<bool> returned{false};
    bool ran = false;
    bool result = true;

    std::thread worker([&] {
        result = handoff.run([&] { ran = true; });
        returned = true;
    });
    while (ui.pending() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(returned);

    handoff.close();
    worker.join();
    EXPECT_FALSE(result);

    // The loop finding the task late must not run the action.
    ui.runAll();
    EXPECT_FALSE(ran);
}

TEST(UiHandoff, AfterCloseNothingIsPostedOrRun)
{
    TaskQueue ui;
    UiHandoff handoff(ui.poster());
    handoff.close();
    bool ran = false;
    EXPECT_FALSE(handoff.run([&] { ran = true; }));
    const UiHandoff::Pending started = handoff.start([&] { ran = true; });
    EXPECT_EQ(ui.pending(), 0u);
    EXPECT_FALSE(handoff.wait(started));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handoff.waitFor(1h));
}

TEST(UiHandoff, WaitForLastsItsDurationWhileOpenAndEndsAtClose)
{
    TaskQueue ui;
    UiHandoff handoff(ui.poster());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(handoff.waitFor(20ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    std::atomic<bool> stillOpen{true};
    std::thread worker([&] { stillOpen = handoff.waitFor(1h); });
    std::this_thread::sleep_for(10ms);
    handoff.close();
    worker.join();  // would hang for an hour if close() did not wake it
    EXPECT_FALSE(stillOpen);
}

TEST(UiHandoff, TaskFoundAfterTheHandoffIsGoneIsHarmless)
{
    TaskQueue ui;
    bool ran = false;
    {
        auto handoff = std::make_unique<UiHandoff>(ui.poster());
        std::thread worker([&] { handoff->run([&] { ran = true; }); });
        while (ui.pending() == 0)
            std::this_thread::yield();
        handoff->close();
        worker.join();
    }
    ui.runAll();
    EXPECT_FALSE(ran);
}

TEST(UiHandoff, StartedActionRunsLaterAndIsWaitedForAfterwards)
{
    TaskQueue ui;
    UiHandoff handoff(ui.poster());
    auto ran = std::make_shared<bool>(false);
    const UiHandoff::Pending pending = handoff.start([ran] { *ran = true; });
    EXPECT_EQ(ui.pending(), 1u) << "queued at once";
    EXPECT_FALSE(*ran) << "start() does not wait";

    std::atomic<bool> result{false};
    std::thread worker([&] { result = handoff.wait(pending); });
    ASSERT_TRUE(ui.runOne());
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(handoff.wait(pending)) << "waiting again returns at once";
}

TEST(UiHandoff, ExpectedEventIsWaitedForUntilCompletedOrClosed)
{
    TaskQueue ui;
    UiHandoff handoff(ui.poster());
    const UiHandoff::Pending completed = handoff.expect();
    const UiHandoff::Pending never = handoff.expect();
    EXPECT_EQ(ui.pending(), 0u) << "nothing is queued for an expected event";

    std::atomic<bool> first{false}, second{true};
    std::thread worker([&] {
        first = handoff.wait(completed);
        second = handoff.wait(never);
    });
    std::this_thread::sleep_for(10ms);
    handoff.complete(completed);
    handoff.complete(completed);  // twice changes nothing
    std::this_thread::sleep_for(10ms);
    handoff.close();
    worker.join();  // would hang if close() did not release the second wait
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// Several callers hammer the handoff while the UI thread closes it at a
// random moment: every caller returns, and no action runs after the close.
TEST(UiHandoff, ClosingAtAnyMomentReleasesEveryCaller)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        TaskQueue ui;
        UiHandoff handoff(ui.poster());
        bool closed = false;  // UI thread only
        int ranAfterClose = 0;
        std::vector<std::thread> workers;
        for (int w = 0; w < 3; ++w) {
            workers.emplace_back([&] {
                while (handoff.run([&] { ranAfterClose += closed ? 1 : 0; })) {
                }
            });
        }
        const int closeAfter = std::uniform_int_distribution<int>(0, 60)(random);
        for (int i = 0; i < closeAfter; ++i)
            ui.runOne();
        closed = true;
        handoff.close();
        for (std::thread& worker : workers)
            worker.join();
        ui.runAll();
        EXPECT_EQ(ranAfterClose, 0) << "round " << round;
    }
}

}  // namespace
