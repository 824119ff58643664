#pragma once

// A writer that comes late to a named pipe (POSIX).

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// Opens the write end of a named pipe once `after` has passed, and closes it
/// again: a reader stuck in opening the pipe comes free, so that a hang shows
/// as a case over its time bound instead of a test that never ends.
class PipeWriter {
public:
    PipeWriter(std::string path, std::chrono::seconds after);
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    void run();

    const std::string path_;
    const std::chrono::steady_clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once everything else is set
};
