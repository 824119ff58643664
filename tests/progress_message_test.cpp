// The loading line: its exact words, and the truncated percentage over a
// table of frame counts.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "worker/progress_message.h"
#include "worker/worker.h"

namespace {

// The whole first message, prefix and all, stated once here; the cases below
// name the prefix.
TEST(ProgressMessage, FirstMessageReadsInFull)
{
    EXPECT_EQ(progressMessage(0, 720), "当前读取进度：0%");
}

struct ProgressCase {
    int framesRead = 0;
    double frameTotal = 0;
    const char* percent = "";  // what follows the prefix
    const char* rule = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the rule for a parameter, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* out)
{
    *out << c.rule;
}

class ProgressMessage : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressMessage, ShowsTruncatedPercentage)
{
    const ProgressCase c = GetParam();
    EXPECT_EQ(progressMessage(c.framesRead, c.frameTotal), std::string(kProgressPrefix) + c.percent)
        << c.rule;
}

// A NaN makes every ordered comparison false, so a guard written as `total <= 0` alone would let
// it through; the row below pins the result to 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Worked through: 718 / 720 is 0.9972, so 99.72 is cut to 99. 1740 / 6000 gives 0.29, and 0.29 *
// 100 falls just below 29 in doubles, hence 28; scaling first, 174000 / 6000, would give exactly
// 29. 6000 / 1e-300 is about 6e303, which no integer type holds, and converting such a double is
// undefined behaviour.
const ProgressCase kProgressCases[] = {
    {.framesRead = 0, .frameTotal = 720, .percent = "0%", .rule = "the first message carries 0"},
    {.framesRead = 718, .frameTotal = 720, .percent = "99%", .rule = "99.7 is truncated, not rounded"},
    {.framesRead = 1740,
     .frameTotal = 6000,
     .percent = "28%",
     .rule = "divide before scaling: 0.29 * 100 is below 29"},
    {.framesRead = 29,
     .frameTotal = 100,
     .percent = "28%",
     .rule = "divide before scaling: 0.29 * 100 is below 29"},
    {.framesRead = 3000, .frameTotal = 6000, .percent = "50%", .rule = "exact halves stay exact"},
    {.framesRead = kLoadingLimit,
     .frameTotal = kFrameTotalCap,
     .percent = "100%",
     .rule = "the loading limit reaches 100 of the capped total"},
    {.framesRead = 398, .frameTotal = 300, .percent = "132%", .rule = "no upper clamp"},
    {.framesRead = 6000, .frameTotal = 5000, .percent = "120%", .rule = "no upper clamp"},
    {.framesRead = 5, .frameTotal = 0, .percent = "0%", .rule = "an unknown total shows 0"},
    {.framesRead = 5, .frameTotal = -10, .percent = "0%", .rule = "a negative total shows 0, not -50"},
    {.framesRead = 5, .frameTotal = -1e18, .percent = "0%", .rule = "a negative total shows 0"},
    {.framesRead = 5, .frameTotal = kNaN, .percent = "0%", .rule = "a total that is no number shows 0"},
    {.framesRead = 5, .frameTotal = kInf, .percent = "0%", .rule = "an infinite total rounds to 0"},
    {.framesRead = 6000,
     .frameTotal = 1e-300,
     .percent = "0%",
     .rule = "a quotient too large for an integer is not converted"},
};

// Each row becomes a test of its own, numbered by its place in the table. The prefix also keeps
// this suite's name apart from the plain ProgressMessage suite above, which has another fixture
// class.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressMessage, testing::ValuesIn(kProgressCases));

}  // namespace
