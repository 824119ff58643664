// Hostile files driven through the real loading code: the worker with the
// OpenCV/FFmpeg video source, against a scripted display. Whatever the file,
// loading must end, nothing may crash, and nothing may be printed. Each
// topic's file here adds its table of cases; this one checks every case.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/clip_maker.h"
#include "tests/support/hostile_case.h"
#include "tests/support/obey_file_permissions.h"
#include "textframe/text_frame_form.h"
#include "worker/progress_message.h"

namespace {

TEST_P(HostileInput, LoadsAsExpected)
{
    const HostileCase c = GetParam();
    const std::string path = c.make();
    std::optional<ObeyFilePermissions> obeying;
    if (c.needs == Needs::NoReadPermission) {
        obeying.emplace();
        ASSERT_TRUE(std::filesystem::is_regular_file(fsPath(path))) << "the file must be there to be refused";
        if (std::ifstream(fsPath(path)).is_open()) {
#ifdef _WIN32
            GTEST_SKIP() << "a file without permissions is only read-only here";
#else
            FAIL() << "the file is readable all the same: its permissions are not in force";
#endif
        }
    }
    const std::shared_ptr<void> companion = c.companion != nullptr ? c.companion(path) : nullptr;
    const Loaded loaded = load(path, c.processors);

    SCOPED_TRACE(c.rule);
    EXPECT_EQ(loaded.outcome, c.outcome);
    EXPECT_GE(loaded.progress.size(), static_cast<size_t>(c.minFramesRead));
    EXPECT_LE(loaded.progress.size(), static_cast<size_t>(c.maxFramesRead));
    if (c.lastPercent != nullptr && !loaded.progress.empty()) {
        EXPECT_EQ(loaded.progress.back(), std::string(kProgressPrefix) + c.lastPercent);
    }
    if (c.outcome == Outcome::Plays) {
        const int rows = textFrameRows(loaded.firstTextFrame);
        EXPECT_GE(rows, 0) << "malformed text frame";
        if (c.textRows >= 0) {
            EXPECT_EQ(rows, c.textRows);
        }
    }
    EXPECT_EQ(loaded.output, "") << "the program must print nothing";
    EXPECT_LT(loaded.took, c.timeBound);
    EXPECT_LE(loaded.peakGrowthMib, c.peakGrowthBoundMib) << "MiB added to the peak memory";
}

}  // namespace
