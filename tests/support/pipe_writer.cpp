/*
 * Waits on a background thread until the deadline, then tries the pipe every 10 ms until one open
 * succeeds or the destructor stops it.
 */
#include "tests/support/pipe_writer.h"

#include <utility>

#include <fcntl.h>
#include <unistd.h>

PipeWriter::PipeWriter(std::string path, std::chrono::seconds after)
    : path_(std::move(path)), deadline_(std::chrono::steady_clock::now() + after), thread_([this] { run(); })
{
}

PipeWriter::~PipeWriter()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PipeWriter::run()
{
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, so the destructor can set stop_; true means it did, and the pipe
    // is never opened.
    if (changed_.wait_until(lock, deadline_, [this] { return stop_; }))
        return;
    // Without a reader waiting, a non-blocking open fails: try again.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
    }
}
