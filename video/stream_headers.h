#pragma once

// What the bitstream of the video stream that plays says of its pictures,
// read before any decoder runs.

#include <string>

struct StreamHeaders {
    bool found = false;  // false: no video stream, or the headers could not be read
    int codec = 0;       // FFmpeg's AVCodecID
    double width = 0;    // the picture's size: its bitstream's, else the container's; 0 unknown
    double height = 0;
    int pixelFormat = -1;     // FFmpeg's AVPixelFormat as its bitstream says; -1 unknown
    int decodedPictures = 0;  // what its parameter sets declare (decodedPictures()); 0 unknown
};

/// The headers of the stream that OpenCV plays in the file at `path`
/// (UTF-8), the file's first video stream: its size and sample format as its
/// codec's parser reads them from the stream's own headers (the extradata,
/// then the first packets, within a bounded read), whatever the container
/// declares or omits; and for H.264 and HEVC the pictures its sequence
/// parameter set says the decoder keeps. Decodes nothing.
StreamHeaders streamHeaders(const std::string& path);
