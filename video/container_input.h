#pragma once

// Opening a file's container as OpenCV opens it, to read its headers before
// OpenCV does.

#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

struct ContainerCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Container = std::unique_ptr<AVFormatContext, ContainerCloser>;

/// The container of the file at `path` (UTF-8), its headers read, nothing
/// probed or decoded: with the options OpenCV opens it with (those its users
/// give in OPENCV_FFMPEG_CAPTURE_OPTIONS, among them the container's format)
/// and local files alone. `interrupt` is FFmpeg's interrupt callback, called
/// before each read; none if its callback is null. Null if it cannot be read.
Container openContainer(const std::string& path, AVIOInterruptCB interrupt = {});
