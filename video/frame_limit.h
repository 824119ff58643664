#pragma once

// The largest frame that opens.

/// 8K UHD, 7680 x 4320 pixels. The memory the player takes grows with the
/// frame, and at this size the heaviest common form of 8K, 10-bit HEVC, takes
/// it to just under 1 GiB with one decoding thread (972 MiB), which it gets on
/// any machine (decoder_threads.h); 6 % more (DCI 8K, 8192 x 4320) passes
/// 1 GiB. 8-bit H.264 at this size peaks at 535 MiB.
inline constexpr double kMaxFramePixels = 7680.0 * 4320.0;
