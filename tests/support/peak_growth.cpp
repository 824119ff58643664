/*
 * Measures memory growth from two readings of the process's status: resident size at construction,
 * peak when mib() is called.
 */
#include "tests/support/peak_growth.h"

#include <fstream>
#include <string>

namespace {

#ifdef __linux__
// A "Name:   N kB" line of /proc/self/status, or -1.
long statusKib(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon belongs to the name passed in; stol then skips the blanks and stops before "kB".
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0)
            return std::stol(line.substr(name.size()));
    }
    return -1;
}
#endif

}  // namespace

PeakGrowth::PeakGrowth()
{
#ifdef __linux__
    std::ofstream("/proc/self/clear_refs") << "5";
    startKib_ = statusKib("VmRSS:");
#endif
}

double PeakGrowth::mib() const
{
#ifdef __linux__
    // A start of 102400 kB and a peak of 153600 kB give 50 MiB.
    const long peakKib = statusKib("VmHWM:");
    if (startKib_ >= 0 && peakKib >= 0)
        return static_cast<double>(peakKib - startKib_) / 1024;
#endif
    return -1;
}
