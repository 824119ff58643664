// Files whose decoding would take the most memory: the formats people record,
// in 8K and in 4K, their heavier forms, streams whose container declares no
// size or a false one, streams that the file has beside the one that plays,
// and streams that grow past what their decoder's threads may hold. Each
// plays within the memory budget (video/memory_budget.h) on this machine's
// processors and on 16, or is refused before anything is decoded, so that
// the dialog comes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hostile_case.h"
#include "video/memory_budget.h"

namespace {

// What a file that plays may add to the peak: all of the budget.
constexpr int kBudgetMib = static_cast<int>(kDecodingBudgetBytes / (1 << 20));

// The 8K H.264 clip in Matroska, its headers saying 64 x 64: its
// PixelWidth (B0) and PixelHeight (BA) elements, two bytes each, rewritten.
std::string sizeFalselyDeclared()
{
    Bytes bytes = readBytes(ffmpeg("uhd8k-h264.mkv"));
    const auto rewrite = [&bytes](std::string_view from, std::string_view to) {
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        if (at != bytes.end())
            std::copy(to.begin(), to.end(), at);
    };
    rewrite(std::string_view("\xB0\x82\x1E\x00", 4), std::string_view("\xB0\x82\x00\x40", 4));
    rewrite(std::string_view("\xBA\x82\x10\xE0", 4), std::string_view("\xBA\x82\x00\x40", 4));
    return writeBytes("uhd8k-h264-declared-64x64.mkv", bytes);
}

// The 8K H.264 clip in MP4, shown turned a quarter: its track header's
// display matrix, the identity as written, rewritten to a quarter turn.
std::string turnedUpright()
{
    Bytes bytes = readBytes(ffmpeg("uhd8k-h264.mp4"));
    const auto word = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    const auto matrix = [&word](std::initializer_list<std::uint32_t> values) {
        std::string out;
        for (const std::uint32_t value : values)
            out += word(value);
        return out;
    };
    const std::string identity = matrix({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000});
    const std::string quarter = matrix({0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000});
    const std::string_view track("tkhd", 4);
    const auto header = std::search(bytes.begin(), bytes.end(), track.begin(), track.end());
    const auto at = std::search(header, bytes.end(), identity.begin(), identity.end());
    if (at != bytes.end())
        std::copy(quarter.begin(), quarter.end(), at);
    return writeBytes("uhd8k-h264-turned.mp4", bytes);
}

// A raw HEVC stream of 4K 10-bit pictures, then pictures of 8192 x 8192,
// twice the pixel limit.
std::string growsPastTheLimit()
{
    return concatenate("grows-past-the-limit.hevc",
                       {ffmpeg("uhd4k-10bit.hevc"), ffmpeg("over-limit-10bit.hevc")});
}

// A case of a file that plays within the budget: `framesRead` frames after
// the probe, on `processors` processors.
HostileCase plays(const char* name, std::string (*make)(), int framesRead, const char* rule,
                  unsigned processors)
{
    return {.name = name,
            .make = make,
            .outcome = Outcome::Plays,
            .minFramesRead = framesRead,
            .maxFramesRead = framesRead,
            .rule = rule,
            .peakGrowthBoundMib = kBudgetMib,
            .processors = processors};
}

// A case of a file refused before anything is decoded: it adds next to
// nothing to the peak.
HostileCase refused(const char* name, std::string (*make)(), const char* rule, unsigned processors)
{
    return {.name = name,
            .make = make,
            .outcome = Outcome::DialogAgain,
            .rule = rule,
            .peakGrowthBoundMib = 64,
            .processors = processors};
}

// AV1 that plays within the budget. Windows' FFmpeg (the SDK's, built
// without external libraries) decodes AV1 only in hardware, which the player
// does not use: the file opens and shows nothing.
HostileCase av1Plays(const char* name, std::string (*make)(), int framesRead, const char* rule,
                     unsigned processors)
{
    HostileCase c = plays(name, make, framesRead, rule, processors);
#ifdef _WIN32
    c.outcome = Outcome::StaysBlack;
    c.minFramesRead = 0;
    c.maxFramesRead = 0;
#endif
    return c;
}

const unsigned kHere = std::thread::hardware_concurrency();

const HostileCase kBudgetCases[] = {
    plays(
        "uhd8k_hevc_420p10", [] { return ffmpeg("uhd8k-hevc-420p10.mkv"); }, 5,
        "8K HEVC 4:2:0 10-bit: plays, on as many threads as fit (two)", kHere),
    plays(
        "uhd8k_hevc_420p10_on_16", [] { return ffmpeg("uhd8k-hevc-420p10.mkv"); }, 5,
        "8K HEVC 4:2:0 10-bit on 16 processors: still two threads", 16),
    plays(
        "uhd8k_hevc_422p10", [] { return ffmpeg("uhd8k-hevc-422p10.mkv"); }, 5,
        "8K HEVC 4:2:2 10-bit, as 8K cameras record it: plays, on one thread, only its sampled rows "
        "converted",
        kHere),
    plays(
        "uhd8k_hevc_422p10_on_16", [] { return ffmpeg("uhd8k-hevc-422p10.mkv"); }, 5,
        "8K HEVC 4:2:2 10-bit on 16 processors: still one thread", 16),
    refused(
        "uhd8k_hevc_444p12", [] { return ffmpeg("uhd8k-hevc-444p12.mkv"); },
        "8K HEVC 4:4:4 12-bit: six pictures of 190 MiB pass the budget", kHere),
    refused(
        "uhd8k_hevc_444p12_on_16", [] { return ffmpeg("uhd8k-hevc-444p12.mkv"); },
        "8K HEVC 4:4:4 12-bit on 16 processors: refused all the same", 16),
    refused(
        "uhd8k_hevc_many_references", [] { return ffmpeg("uhd8k-hevc-refs.mkv"); },
        "8K HEVC 4:2:0 10-bit whose parameter set keeps 7 pictures (6 references, 8 B-frames)", kHere),
    plays(
        "uhd8k_h264", [] { return ffmpeg("uhd8k-h264.mkv"); }, 3,
        "8K H.264: plays, on as many threads as fit", kHere),
    plays(
        "uhd8k_h264_on_16", [] { return ffmpeg("uhd8k-h264.mkv"); }, 3, "8K H.264 on 16 processors", 16),
    plays(
        "uhd8k_h264_size_undeclared_ts", [] { return ffmpeg("uhd8k-h264.ts"); }, 3,
        "8K H.264 in MPEG-TS, which declares no size: its parameter set tells it", 16),
    plays("uhd8k_h264_size_falsely_declared", sizeFalselyDeclared, 3,
          "8K H.264 in Matroska whose headers say 64 x 64: planned for 8K all the same", 16),
    plays("uhd8k_h264_turned_upright_on_16", turnedUpright, 3,
          "8K H.264 shown turned a quarter: counted with its whole frames converted, on fewer threads", 16),
    refused(
        "uhd8k_h264_444p10_references", [] { return ffmpeg("uhd8k-h264-444p10-refs.mkv"); },
        "8K H.264 4:4:4 10-bit keeping 5 pictures of 190 MiB", 16),
    av1Plays(
        "uhd8k_av1_10bit", [] { return ffmpeg("uhd8k-av1-10bit.mkv"); }, 3,
        "8K AV1 10-bit: its 9 kept pictures fit on one thread", kHere),
    av1Plays(
        "uhd8k_av1_10bit_on_16", [] { return ffmpeg("uhd8k-av1-10bit.mkv"); }, 3,
        "8K AV1 10-bit on 16 processors: still one thread", 16),
    plays(
        "uhd4k_hevc_420p10_on_16", [] { return ffmpeg("uhd4k-hevc-420p10.mkv"); }, 5,
        "4K HEVC 4:2:0 10-bit on 16 processors", 16),
    plays(
        "uhd4k_hevc_422p10_on_16", [] { return ffmpeg("uhd4k-hevc-422p10.mkv"); }, 5,
        "4K HEVC 4:2:2 10-bit on 16 processors", 16),
    plays(
        "uhd4k_hevc_444p12", [] { return ffmpeg("uhd4k-hevc-444p12.mkv"); }, 5, "4K HEVC 4:4:4 12-bit",
        kHere),
    plays(
        "uhd4k_hevc_444p12_on_16", [] { return ffmpeg("uhd4k-hevc-444p12.mkv"); }, 5,
        "4K HEVC 4:4:4 12-bit on 16 processors", 16),
    av1Plays(
        "uhd4k_av1_10bit_on_16", [] { return ffmpeg("uhd4k-av1-10bit.mkv"); }, 3,
        "4K AV1 10-bit on 16 processors", 16),
    plays(
        "uhd4k_h264_on_16", [] { return ffmpeg("uhd.mp4"); }, 3, "4K H.264 on 16 processors", 16),
    plays(
        "small_hevc_then_uhd8k_streams_ts", [] { return ffmpeg("small-then-uhd8k-hevc.ts"); }, 23,
        "64 x 64 HEVC, then two 8K 10-bit HEVC streams in MPEG-TS: only the first is probed and decoded", 16),
    {.name = "nine_hundred_tracks",
     .make = [] { return ffmpeg("nine-hundred-tracks.mkv"); },
     .outcome = Outcome::Plays,
     .minFramesRead = 2,
     .maxFramesRead = 2,
     .rule = "900 tracks of 64 x 64 H.264 in Matroska: the first plays, no decoder is set up for the others "
             "(which took 900 MiB; under AddressSanitizer 150 MiB all the same)",
     .peakGrowthBoundMib = 256,
     .processors = 16},
    {.name = "hevc_growing_past_the_limit",
     .make = growsPastTheLimit,
     .outcome = Outcome::Plays,
     .minFramesRead = 1,
     .maxFramesRead = 3,
     .rule = "raw 4K HEVC, then 8192 x 8192: no picture over the limit is decoded, the video ends there (the "
             "4K pictures still in the decoder's threads with it)",
     .peakGrowthBoundMib = kBudgetMib,
     .processors = 16},
};

INSTANTIATE_TEST_SUITE_P(Budget, HostileInput, testing::ValuesIn(kBudgetCases), caseName<HostileCase>);

}  // namespace
