#pragma once

// The memory that decoding the stream that plays may take, and the decoder
// it allows: how many threads, and the largest picture they may decode.

#include "video/stream_headers.h"

/// All that a file may add to the player's memory: the decoder's pictures,
/// their side data, its threads' own state and the reader's conversion.
/// With the program itself (kProgramBytes) it stays within 1 GiB.
inline constexpr double kProgramBytes = 96.0 * (1 << 20);
inline constexpr double kDecodingBudgetBytes = 1024.0 * (1 << 20) - kProgramBytes;

/// What the reader converts to BGR: the rows that become text, or the whole
/// frame (where it cannot give chosen rows: a frame turned upright).
enum class Conversion { Rows, WholeFrame };

/// The decoder for a stream.
struct DecoderPlan {
    int threads = 0;       // 0: the stream cannot fit the budget even on one thread
    double maxPixels = 0;  // FFmpeg's max_pixels (the width aligned to 64): no larger picture is decoded
};

/// The most threads, one a processor of `processors` and no more than 16,
/// with which the stream `headers` decodes within kDecodingBudgetBytes; and
/// the largest picture those threads may decode within it, never over the
/// pixel limit, so that a stream that grows midway stays within it too.
/// No threads for a stream that does not fit even on one.
DecoderPlan planDecoder(const StreamHeaders& headers, unsigned processors,
                        Conversion conversion = Conversion::Rows);
