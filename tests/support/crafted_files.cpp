#include "tests/support/crafted_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "tests/support/clip_maker.h"
#include "tests/support/ffmpeg_fixtures.h"
#include "tests/support/file_bytes.h"

std::string vp8WithFirstFrameClaiming(const std::string& name, const std::string& source, int width,
                                      int height)
{
    Bytes bytes = readBytes(ffmpeg(source));
    // A VP8 key frame starts with the code 9d 01 2a, then its width and
    // height, 16 bits little-endian each.
    const std::string keyFrameCode = "\x9d\x01\x2a";
    const auto at = std::search(bytes.begin(), bytes.end(), keyFrameCode.begin(), keyFrameCode.end());
    if (at == bytes.end())
        throw std::runtime_error("no VP8 key frame");
    at[3] = static_cast<char>(width & 0xff);
    at[4] = static_cast<char>(width >> 8);
    at[5] = static_cast<char>(height & 0xff);
    at[6] = static_cast<char>(height >> 8);
    return writeBytes(name, bytes);
}

std::string packetOverTheCap(const std::string& name, const std::string& source)
{
    Bytes bytes = readBytes(ffmpeg(source));
    const unsigned char cluster[] = {
        0x1f, 0x43, 0xb6, 0x75, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,  // cluster, size unknown
        0xe7, 0x84, 0x00, 0x01, 0x86, 0xa0,                                      // its time: 100 s
        0xa3, 0x01, 0x00, 0x00, 0x00, 0x0b, 0xeb, 0xc2, 0x00,  // a block of 200,000,000 bytes
        0x81, 0x00, 0x00, 0x80};                               // of track 1, a key frame
    bytes.insert(bytes.end(), std::begin(cluster), std::end(cluster));
    const std::string path = writeBytes(name, bytes);
    std::filesystem::resize_file(fsPath(path), std::uintmax_t{16} << 30);
    return path;
}
