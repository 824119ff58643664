// The file descriptors' check, on the process's limit (RLIMIT_NOFILE) and
// the descriptors already open.

#include "window/file_descriptors.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#endif

std::optional<std::string> fileDescriptorShortage()
{
#ifdef _WIN32
    return std::nullopt;
#else
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;  // nothing known: the run finds out
    // Only the descriptors below the limit count: no new one is given
    // beyond it. A limit far above the need leaves no doubt.
    const long soft = limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(limit.rlim_cur);
    constexpr long kSurelyEnough = 4096;
    if (soft < 0 || soft >= kSurelyEnough)
        return std::nullopt;
    long open = 0;
    for (int fd = 0; fd < soft; ++fd)
        open += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    const long wanted = open + kNeededFileDescriptors;
    if (soft < wanted && (limit.rlim_max == RLIM_INFINITY || static_cast<long>(limit.rlim_max) > soft)) {
        const long raised =
            limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, static_cast<long>(limit.rlim_max));
        limit.rlim_cur = static_cast<rlim_t>(raised);
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0)
            return fileDescriptorShortage();
    }
    if (soft >= wanted)
        return std::nullopt;
    return "too few file descriptors: " + std::to_string(soft - open) + " free, it needs " +
           std::to_string(kNeededFileDescriptors);
#endif
}
