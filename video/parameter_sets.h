#pragma once

// How many pictures an H.264 or HEVC stream says its decoder keeps, read
// from its sequence parameter set.

#include <cstddef>
#include <cstdint>

/// The pictures that the sequence parameter set `nal` (one NAL unit, its
/// header included, emulation prevention bytes and all) declares the decoder
/// keeps at once, the one being decoded included: for H.264 its decoded
/// picture buffer (max_dec_frame_buffering, or what its level allows the
/// picture size, never fewer than its reference frames) and the current
/// picture; for HEVC sps_max_dec_pic_buffering of its highest sub-layer,
/// which counts the current picture. 0 when `nal` is no sequence parameter
/// set or cannot be read.
int h264DecodedPictures(const std::uint8_t* nal, std::size_t size);
int hevcDecodedPictures(const std::uint8_t* nal, std::size_t size);
