#pragma once

// What the benchmark's own process has used so far (Linux; 0 elsewhere).

#ifdef __linux__
#include <sys/resource.h>
#endif

/// Processor time used so far by all threads of the process, in seconds.
inline double cpuSeconds()
{
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

/// The process's peak resident memory, in KiB.
inline long peakRssKib()
{
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
#else
    return 0;
#endif
}
