/*
 * Alternates what a path names from a background thread, which runs until the destructor sets the
 * stop flag and joins it.
 */
#include "tests/support/path_swapper.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include <unistd.h>

PathSwapper::PathSwapper(std::string path, std::string first, std::string second)
    : path_(std::move(path)), first_(std::move(first)), second_(std::move(second)), thread_([this] { run(); })
{
}

PathSwapper::~PathSwapper()
{
    stop_ = true;
    thread_.join();
}

void PathSwapper::run()
{
    const std::string next = path_ + ".next";
    for (long i = 0; !stop_; ++i) {
        ::unlink(next.c_str());
        // link() fails if its new name exists, hence the unlink before it; round 0 links first_,
        // round 1 second_.
        if (::link((i % 2 == 0 ? first_ : second_).c_str(), next.c_str()) == 0)
            ::rename(next.c_str(), path_.c_str());
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
