#pragma once

// The loading line's text.

#include <string>
#include <string_view>

/// What every loading message starts with: "current reading progress", with
/// a full-width colon (U+FF1A).
inline constexpr std::string_view kProgressPrefix = "当前读取进度：";

/// The loading message after `framesRead` frames of a file that claims
/// `frameTotal` frames: kProgressPrefix, then the whole percentage and "%".
/// The percentage is (framesRead / frameTotal) * 100 in double precision,
/// truncated toward zero, with no upper clamp; a total of 0 or less (unknown)
/// shows 0.
std::string progressMessage(int framesRead, double frameTotal);
