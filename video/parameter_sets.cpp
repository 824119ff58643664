// The few fields of the sequence parameter sets that bound the decoder's
// pictures. Only what the decoder itself would read is trusted: a field that
// runs past the end of the unit makes the whole set unreadable.

#include "video/parameter_sets.h"

#include <algorithm>
#include <vector>

namespace {

// The unit's payload without its emulation prevention bytes (00 00 03).
std::vector<std::uint8_t> payload(const std::uint8_t* nal, std::size_t size, std::size_t header)
{
    std::vector<std::uint8_t> out;
    out.reserve(size);
    // The zeros are counted over the input and start again after a dropped 3, so 00 00 03 00 00 03
    // 01 becomes 00 00 00 00 01.
    int zeros = 0;
    for (std::size_t i = header; i < size; ++i) {
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        out.push_back(nal[i]);
    }
    return out;
}

// Reads bits and Exp-Golomb codes; once past the end it stays failed.
class Bits {
public:
    explicit Bits(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool failed() const { return failed_; }

    // Takes bits from the highest of each byte down: position 10 is bit 5 of byte 1. Past the end
    // it returns 0, which looks like a real value, so callers check failed() before they use what
    // they read.
    unsigned u(int count)
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= bytes_.size() * 8) {
                failed_ = true;
                return 0;
            }
            value = (value << 1) | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1u);
            ++position_;
        }
        return value;
    }

    // A run of n zeros and a 1 is followed by n more bits: 00101 has two zeros, then 01, which
    // gives 3 + 1 = 4. A run of 32 zeros fails, which keeps the shift below the width of an
    // unsigned.
    unsigned ue()
    {
        int zeros = 0;
        while (!failed_ && u(1) == 0)
            if (++zeros > 31)
                failed_ = true;
        if (failed_)
            return 0;
        return ((1u << zeros) - 1) + u(zeros);
    }

    int se()
    {
        const unsigned code = ue();
        // Odd codes are positive and even ones negative or zero: 1, 2, 3, 4 stand for 1, -1, 2,
        // -2.
        return (code & 1) != 0 ? static_cast<int>((code + 1) / 2) : -static_cast<int>(code / 2);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// The values are needed only to find where the list ends: once `next` is 0, the remaining entries
// take no bits. A first delta of -8 does so at once, (8 - 8 + 256) % 256 = 0.
void skipScalingList(Bits& bits, int entries)
{
    int last = 8;
    int next = 8;
    for (int i = 0; i < entries && !bits.failed(); ++i) {
        if (next != 0)
            next = (last + bits.se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

void skipHrd(Bits& bits)
{
    const unsigned count = bits.ue() + 1;
    bits.u(8);
    for (unsigned i = 0; i < count && i < 32 && !bits.failed(); ++i) {
        bits.ue();
        bits.ue();
        bits.u(1);
    }
    // Four lengths of 5 bits each.
    bits.u(20);
}

// H.264's MaxDpbMbs for each level_idc (Table A-1); levels it does not know
// get the largest.
unsigned maxDpbMbs(unsigned level)
{
    struct Level {
        unsigned idc;
        unsigned mbs;
    };
    constexpr Level kLevels[] = {{9, 396},     {10, 396},    {11, 900},    {12, 2376},   {13, 2376},
                                 {20, 2376},   {21, 4752},   {22, 8100},   {30, 8100},   {31, 18000},
                                 {32, 20480},  {40, 32768},  {41, 32768},  {42, 34816},  {50, 110400},
                                 {51, 184320}, {52, 184320}, {60, 696320}, {61, 696320}, {62, 696320}};
    for (const Level& known : kLevels)
        if (known.idc == level)
            return known.mbs;
    return 696320;
}

constexpr unsigned kMostPictures = 16;  // the most either standard lets a decoder keep

}  // namespace

// Codes of varying length leave no fixed offsets, so each field before the wanted ones is read in
// order, even where its value is dropped; one read too many or too few would shift all that
// follow. 0 means that the set gives no answer.
int h264DecodedPictures(const std::uint8_t* nal, std::size_t size)
{
    if (size < 4 || (nal[0] & 0x1f) != 7)
        return 0;
    Bits bits(payload(nal, size, 1));
    const unsigned profile = bits.u(8);
    bits.u(8);
    const unsigned level = bits.u(8);
    bits.ue();
    // Only these profiles carry the chroma format, bit depths and scaling lists here.
    constexpr unsigned kHighProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    if (std::find(std::begin(kHighProfiles), std::end(kHighProfiles), profile) != std::end(kHighProfiles)) {
        const unsigned chroma = bits.ue();
        if (chroma == 3)
            bits.u(1);
        bits.ue();
        bits.ue();
        bits.u(1);
        // The first six lists are 4 x 4, the others 8 x 8; 4:4:4 has twelve in all instead of
        // eight.
        if (bits.u(1) != 0)
            for (int i = 0; i < (chroma == 3 ? 12 : 8) && !bits.failed(); ++i)
                if (bits.u(1) != 0)
                    skipScalingList(bits, i < 6 ? 16 : 64);
    }
    bits.ue();
    // Type 2 has no fields of its own.
    const unsigned pocType = bits.ue();
    if (pocType == 0) {
        bits.ue();
    } else if (pocType == 1) {
        bits.u(1);
        bits.se();
        bits.se();
        const unsigned cycle = bits.ue();
        for (unsigned i = 0; i < cycle && i < 256 && !bits.failed(); ++i)
            bits.se();
    }
    const unsigned references = bits.ue();
    bits.u(1);
    const unsigned widthMbs = bits.ue() + 1;
    const unsigned heightMaps = bits.ue() + 1;
    const unsigned frameMbsOnly = bits.u(1);
    // Without frame-only coding the map units count field rows, so the height doubles. A 1080p
    // picture is 120 x 68 = 8160 macroblocks; at level 40 that leaves room for 32768 / 8160 = 4
    // pictures.
    const unsigned heightMbs = heightMaps * (2 - frameMbsOnly);
    if (bits.failed())
        return 0;
    // Without a buffer size of its own, the stream may use what its level
    // gives a picture of its size.
    unsigned buffer = std::min(kMostPictures, maxDpbMbs(level) / std::max(1u, widthMbs * heightMbs));
    if (frameMbsOnly == 0)
        bits.u(1);
    bits.u(1);
    if (bits.u(1) != 0)
        for (int i = 0; i < 4; ++i)
            bits.ue();
    if (bits.u(1) != 0) {  // the VUI
        // The 8 bits are there only if the flag before them is set; 255 announces an explicit
        // ratio, two numbers of 16 bits.
        if (bits.u(1) != 0 && bits.u(8) == 255)
            bits.u(32);
        if (bits.u(1) != 0)
            bits.u(1);
        if (bits.u(1) != 0) {
            bits.u(4);
            if (bits.u(1) != 0)
                bits.u(24);
        }
        if (bits.u(1) != 0) {
            bits.ue();
            bits.ue();
        }
        if (bits.u(1) != 0) {
            bits.u(32);
            bits.u(32);
            bits.u(1);
        }
        const unsigned nalHrd = bits.u(1);
        if (nalHrd != 0)
            skipHrd(bits);
        const unsigned vclHrd = bits.u(1);
        if (vclHrd != 0)
            skipHrd(bits);
        // This bit is present once if either set of HRD parameters is, not once for each.
        if (nalHrd != 0 || vclHrd != 0)
            bits.u(1);
        bits.u(1);
        if (bits.u(1) != 0) {
            bits.u(1);
            for (int i = 0; i < 5; ++i)
                bits.ue();
            // Replaces the estimate made from the level, even when it is smaller.
            const unsigned declared = bits.ue();
            if (!bits.failed())
                buffer = declared;
        }
    }
    if (bits.failed())
        return 0;
    // The decoder keeps at least the reference frames, whatever the buffer
    // says, and never more than the standard allows.
    return static_cast<int>(std::min(kMostPictures, std::max(buffer, references))) + 1;
}

// Follows the same field-by-field walk as h264DecodedPictures, past a unit header of two bytes.
int hevcDecodedPictures(const std::uint8_t* nal, std::size_t size)
{
    if (size < 4 || ((nal[0] >> 1) & 0x3f) != 33)
        return 0;
    Bits bits(payload(nal, size, 2));
    bits.u(4);
    const unsigned subLayers = bits.u(3) + 1;
    bits.u(1);
    // profile_tier_level: the general profile and level, then each
    // sub-layer's, as present.
    bits.u(88);
    bits.u(8);
    std::vector<std::pair<unsigned, unsigned>> present;
    for (unsigned i = 1; i < subLayers; ++i) {
        const unsigned profile = bits.u(1);
        // The profile flag is read in a statement of its own, since it comes first in the stream.
        present.emplace_back(profile, bits.u(1));
    }
    // Padding fills the flags up to eight pairs: with 3 sub-layers, 2 pairs are read above and 6
    // skipped here.
    if (subLayers > 1)
        for (unsigned i = subLayers; i < 9; ++i)
            bits.u(2);
    for (const auto& [profile, level] : present) {
        if (profile != 0)
            bits.u(88);
        if (level != 0)
            bits.u(8);
    }
    bits.ue();
    if (bits.ue() == 3)
        bits.u(1);
    bits.ue();
    bits.ue();
    if (bits.u(1) != 0)
        for (int i = 0; i < 4; ++i)
            bits.ue();
    bits.ue();
    bits.ue();
    bits.ue();
    const unsigned allLayers = bits.u(1);
    unsigned pictures = 0;
    // Either every sub-layer has an entry or only the highest does; in both cases the last one
    // read, the highest's, is kept.
    for (unsigned i = allLayers != 0 ? 0 : subLayers - 1; i < subLayers; ++i) {
        pictures = bits.ue() + 1;
        bits.ue();
        bits.ue();
    }
    if (bits.failed() || pictures == 0)
        return 0;
    // This count already includes the current picture, so nothing is added here, unlike for H.264.
    return static_cast<int>(std::min(pictures, kMostPictures));
}
