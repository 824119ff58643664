#pragma once

// A path that another process keeps pointing elsewhere (Linux).

#include <atomic>
#include <string>
#include <thread>

/// Keeps making `path` name `first`, then `second`, then `first` again ... as
/// another process could, until it goes. Each change is atomic: a new hard
/// link renamed over the path.
class PathSwapper {
public:
    PathSwapper(std::string path, std::string first, std::string second);
    ~PathSwapper();
    PathSwapper(const PathSwapper&) = delete;
    PathSwapper& operator=(const PathSwapper&) = delete;

private:
    void run();

    const std::string path_;
    const std::string first_;
    const std::string second_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;  // last: starts once everything else is set
};
