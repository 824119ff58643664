// A VP9 key frame's uncompressed header, to its frame size: the profile,
// the colour configuration (bit depth and chroma subsampling) and the size.

#include "video/vp9_header.h"

#include <string>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// Reads a header's bits in order, highest bit of each byte first. Running past the end yields 0
// and sets a flag that stays set, so a caller can read many fields and check once.
class Bits {
public:
    Bits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool failed() const { return failed_; }

    unsigned f(int count)
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= size_ * 8) {
                failed_ = true;
                return 0;
            }
            value = (value << 1) | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1u);
            ++position_;
        }
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

constexpr unsigned kRgb = 7;  // color_space CS_RGB

}  // namespace

Vp9Picture vp9KeyFramePicture(const std::uint8_t* data, std::size_t size)
{
    Vp9Picture picture;
    Bits bits(data, size);
    if (bits.f(2) != 2)
        return picture;
    const unsigned low = bits.f(1);
    // The profile's low bit comes first in the stream: bits 1 then 0 give profile 1, bits 0 then 1
    // give profile 2.
    const unsigned profile = (bits.f(1) << 1) | low;
    if (profile == 3)
        bits.f(1);
    // The second bit is read only when the first is 0, so the order of the tests is the order of
    // the fields.
    if (bits.f(1) != 0 || bits.f(1) != 0)  // a frame shown again, or no key frame
        return picture;
    bits.f(2);
    if (bits.f(8) != 0x49 || bits.f(8) != 0x83 || bits.f(8) != 0x42)
        return picture;
    // Only profiles 2 and 3 carry the depth bit; reading it for the others would shift every later
    // field.
    const unsigned depth = profile >= 2 ? (bits.f(1) != 0 ? 12 : 10) : 8;
    const bool rgb = bits.f(3) == kRgb;
    unsigned subsampleX = 1;
    unsigned subsampleY = 1;
    if (!rgb)
        bits.f(1);
    // Profiles 0 and 2 store no subsampling bits and keep the 4:2:0 set above.
    if (profile == 1 || profile == 3) {
        subsampleX = rgb ? 0 : bits.f(1);
        subsampleY = rgb ? 0 : bits.f(1);
        bits.f(1);
    }
    // Sizes are stored less one: 1919 means 1920.
    const unsigned width = bits.f(16) + 1;
    const unsigned height = bits.f(16) + 1;
    if (bits.failed())
        return picture;
    std::string name = rgb               ? "gbrp"
                       : subsampleX != 0 ? (subsampleY != 0 ? "yuv420p" : "yuv422p")
                                         : (subsampleY != 0 ? "yuv440p" : "yuv444p");
    // Depth 10 with 4:2:0 gives "yuv420p10le"; 8-bit names take no suffix.
    if (depth > 8)
        name += std::to_string(depth) + "le";
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixelFormat = av_get_pix_fmt(name.c_str());
    return picture;
}
