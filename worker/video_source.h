#pragma once

// The video source interface: the worker's view of a video file, without
// OpenCV's video input.

#include <string>

/// A video file read once from the start, frame by frame.
class VideoSource {
public:
    virtual ~VideoSource() = default;

    /// Opens `path` (UTF-8, never empty: the worker takes an empty path for
    /// the cancelled dialog and opens nothing); returns whether frames can be
    /// read from it.
    virtual bool open(const std::string& path) = 0;

    /// Decodes the next frame; false at the end of the file or on a frame
    /// that cannot be decoded.
    virtual bool grab() = 0;

    /// Delivers the text frame (frameToText) of the frame decoded by the last
    /// successful grab().
    virtual bool retrieveText(std::string& text) = 0;

    /// The number of frames the file claims to hold; may be 0, negative or
    /// wrong.
    virtual double frameCount() = 0;

    /// grab() and retrieveText() together.
    bool read(std::string& text) { return grab() && retrieveText(text); }
};
