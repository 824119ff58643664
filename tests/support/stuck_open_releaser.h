#pragma once

// A watch on opens that wait on a named pipe (POSIX).

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

/// Frees an open that has waited longer than `bound` on the named pipe
/// `pipe`, by opening its other end, and counts how often it had to: a hang
/// shows as a count instead of a test that never ends.
class StuckOpenReleaser {
public:
    StuckOpenReleaser(std::string pipe, std::chrono::seconds bound);
    ~StuckOpenReleaser();
    StuckOpenReleaser(const StuckOpenReleaser&) = delete;
    StuckOpenReleaser& operator=(const StuckOpenReleaser&) = delete;

    /// An open starts now.
    void opening();
    /// It has ended.
    void opened();
    /// How many opens had to be freed.
    int released();

private:
    void run();

    const std::string pipe_;
    const std::chrono::seconds bound_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::optional<std::chrono::steady_clock::time_point> openingSince_;
    int released_ = 0;
    std::thread thread_;  // last: starts once everything else is set
};
