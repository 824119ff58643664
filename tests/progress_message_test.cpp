// The loading line's truncated percentage, over a table of frame counts.

#include <gtest/gtest.h>

#include <limits>

#include "worker/progress_message.h"

namespace {

struct ProgressCase {
    int framesRead;
    double frameTotal;
    const char* expected;
    const char* rule;
};

class ProgressMessage : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressMessage, ShowsTruncatedPercentage)
{
    const ProgressCase c = GetParam();
    EXPECT_EQ(progressMessage(c.framesRead, c.frameTotal), c.expected) << c.rule;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressMessage,
    testing::Values(
        ProgressCase{0, 720, "当前读取进度：0%", "the first message carries 0"},
        ProgressCase{718, 720, "当前读取进度：99%", "99.7 is truncated, not rounded"},
        ProgressCase{1740, 6000, "当前读取进度：28%", "divide before scaling: 0.29 * 100 is below 29"},
        ProgressCase{29, 100, "当前读取进度：28%", "divide before scaling: 0.29 * 100 is below 29"},
        ProgressCase{3000, 6000, "当前读取进度：50%", "exact halves stay exact"},
        ProgressCase{6000, 6000, "当前读取进度：100%", "the loading limit reaches 100"},
        ProgressCase{398, 300, "当前读取进度：132%", "no upper clamp"},
        ProgressCase{6000, 5000, "当前读取进度：120%", "no upper clamp"},
        ProgressCase{5, 0, "当前读取进度：0%", "an unknown total shows 0"},
        ProgressCase{5, -1e18, "当前读取进度：0%", "a negative total shows 0"},
        ProgressCase{5, kNaN, "当前读取进度：0%", "a total that is no number shows 0"},
        ProgressCase{5, kInf, "当前读取进度：0%", "an infinite total rounds to 0"},
        ProgressCase{6000, 1e-300, "当前读取进度：0%",
                     "a quotient too large for an integer is not converted"}));

}  // namespace
