/*
 * A background thread checks every 50 ms whether the open marked by opening() has outlasted the
 * bound, and opened() clears that mark. The mutex guards the mark, the count and the stop flag.
 */
#include "tests/support/stuck_open_releaser.h"

#include <utility>

#include <fcntl.h>
#include <unistd.h>

StuckOpenReleaser::StuckOpenReleaser(std::string pipe, std::chrono::seconds bound)
    : pipe_(std::move(pipe)), bound_(bound), thread_([this] { run(); })
{
}

StuckOpenReleaser::~StuckOpenReleaser()
{
    {
        // Set under the mutex, so the thread cannot miss the wake-up between testing stop_ and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void StuckOpenReleaser::opening()
{
    std::lock_guard lock(mutex_);
    openingSince_ = std::chrono::steady_clock::now();
}

void StuckOpenReleaser::opened()
{
    std::lock_guard lock(mutex_);
    openingSince_.reset();
}

int StuckOpenReleaser::released()
{
    std::lock_guard lock(mutex_);
    return released_;
}

void StuckOpenReleaser::run()
{
    std::unique_lock lock(mutex_);
    while (!changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop_; })) {
        if (!openingSince_ || std::chrono::steady_clock::now() - *openingSince_ < bound_)
            continue;
        // Succeeds only while a reader waits on the pipe.
        const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
        // With no reader the open fails at once, and the mark stays for another try on the next
        // round.
        if (fd >= 0) {
            ::close(fd);
            ++released_;
            openingSince_.reset();
        }
    }
}
