// The loading line's text: the prefix and a whole percentage.

#include "worker/progress_message.h"

#include <cmath>

std::string progressMessage(int framesRead, double frameTotal)
{
    long long percent = 0;
    if (frameTotal > 0) {
        // Divide first, then scale: 1740 / 6000 * 100 is just below 29 in
        // double precision, and the message shows 28.
        const double value = std::trunc(framesRead / frameTotal * 100);
        if (std::isfinite(value) && std::abs(value) < 1e15)
            percent = static_cast<long long>(value);
    }
    return std::string(kProgressPrefix) + std::to_string(percent) + "%";
}
