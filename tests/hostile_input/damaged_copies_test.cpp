// Damaged copies of real clips: bytes flipped, cut out or repeated at random
// places. Any outcome is fine as long as loading ends promptly and quietly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/clip_maker.h"
#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hostile_case.h"
#include "textframe/text_frame_form.h"
#include "worker/worker.h"

namespace {

// One random change to the bytes, described for the failure message.
std::string damage(Bytes& bytes, std::mt19937& random)
{
    // Both ends are inclusive, so at(bytes.size()) may give the position just past the last byte,
    // which is valid for a cut or an insertion but not for indexing.
    const auto at = [&](size_t end) { return std::uniform_int_distribution<size_t>(0, end)(random); };
    std::ostringstream what;
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
    case 0: {
        const int count = std::uniform_int_distribution<int>(1, 16)(random);
        what << "flip " << count << " bytes at";
        // The empty check keeps size() - 1 from wrapping round to a huge index.
        for (int i = 0; i < count && !bytes.empty(); ++i) {
            const size_t where = at(bytes.size() - 1);
            // XOR with a value from 1 to 255 changes the byte each time, though a place drawn
            // twice may get its old value back.
            bytes[where] =
                static_cast<char>(bytes[where] ^ std::uniform_int_distribution<int>(1, 255)(random));
            what << " " << where;
        }
        break;
    }
    case 1: {
        const size_t from = at(bytes.size());
        // A cut takes at most a quarter of the bytes and stops at their end: of 1000 bytes, a draw
        // of 250 at 900 cuts 100. At the very end it cuts nothing.
        const size_t length = std::min(at(bytes.size() / 4), bytes.size() - from);
        what << "cut " << length << " bytes at " << from;
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        break;
    }
    default: {
        const size_t from = at(bytes.size());
        const size_t length = std::min(at(bytes.size() / 8), bytes.size() - from);
        const size_t to = at(bytes.size());
        // The piece is copied out first because insert() may not be given iterators into the
        // vector that it changes.
        const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                         bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        what << "repeat " << length << " bytes from " << from << " at " << to;
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(to), copy.begin(), copy.end());
        break;
    }
    }
    return what.str();
}

struct DamagedCase {
    const char* name = "";
    // A plain function pointer, so the table below can hold captureless lambdas and a clip is made
    // only when its test runs.
    std::string (*make)() = nullptr;  // makes the healthy clip, returns its path
    const char* extension = "";
    unsigned seed = 0;
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedClip : public testing::TestWithParam<DamagedCase> {};

constexpr int kDamagedCopies = 70;

TEST_P(DamagedClip, EveryCopyLoadsToItsEndPromptlyAndQuietly)
{
    const DamagedCase c = GetParam();
    const Bytes healthy = readBytes(c.make());
    ASSERT_FALSE(healthy.empty());
    // One generator serves all copies of a clip, so the damage to a copy depends on the draws for
    // those before it; skipping a copy changes the later ones.
    std::mt19937 random(c.seed);
    for (int copy = 0; copy < kDamagedCopies; ++copy) {
        // Each copy starts from the healthy bytes, so damage does not pile up from copy to copy.
        Bytes bytes = healthy;
        std::string what;
        const int changes = std::uniform_int_distribution<int>(1, 3)(random);
        // Changes apply one after another, so the positions in a later description count in bytes
        // already shifted by earlier cuts and repeats.
        for (int i = 0; i < changes; ++i)
            what += (i > 0 ? "; " : "") + damage(bytes, random);
        const std::string name = std::string("damaged-") + c.name + "-" + std::to_string(copy) + c.extension;
        const std::string path = writeBytes(name, bytes);
        // Names the input should the process die inside the video libraries.
        std::cout << "[ COPY     ] " << name << ": " << what << std::endl;

        const Loaded loaded = load(path);
        SCOPED_TRACE(name + ": " + what);
        EXPECT_LT(loaded.took, kTimeBound);
        EXPECT_LE(loaded.progress.size(), static_cast<size_t>(kMaxFramesRead));
        EXPECT_EQ(loaded.output, "") << "the program must print nothing";
        // Other outcomes pass without a look at the text. Zero rows are well formed too; only -1
        // marks a malformed text frame.
        if (loaded.outcome == Outcome::Plays) {
            EXPECT_GE(textFrameRows(loaded.firstTextFrame), 0) << "malformed text frame";
        }
        // HasFailure() covers the whole test so far, so the first failing copy stays on disk for a
        // closer look, and so does every copy after it.
        if (!testing::Test::HasFailure())
            std::filesystem::remove(path);
    }
}

const DamagedCase kDamagedCases[] = {
    {.name = "h264_mp4", .make = [] { return ffmpeg("small.mp4"); }, .extension = ".mp4", .seed = 1},
    {.name = "mjpeg_avi",
     .make =
         [] {
             return writeClip("small.avi", 24, {64, 48}, [](int i) { return flatFrame({64, 48}, i * 10); });
         },
     .extension = ".avi",
     .seed = 2},
    {.name = "mpeg4_mkv", .make = [] { return ffmpeg("small.mkv"); }, .extension = ".mkv", .seed = 3},
    {.name = "h264_ts", .make = [] { return ffmpeg("small.ts"); }, .extension = ".ts", .seed = 4},
    {.name = "vp8_webm", .make = [] { return ffmpeg("small.webm"); }, .extension = ".webm", .seed = 5},
    {.name = "hevc_mp4", .make = [] { return ffmpeg("small-hevc.mp4"); }, .extension = ".mp4", .seed = 6},
};

INSTANTIATE_TEST_SUITE_P(Copies, DamagedClip, testing::ValuesIn(kDamagedCases), caseName<DamagedCase>);

}  // namespace
