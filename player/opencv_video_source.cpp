#include "player/opencv_video_source.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

std::unique_ptr<VideoSource> newOpenCvVideoSource()
{
    return std::make_unique<OpenCvVideoSource>();
}

bool OpenCvVideoSource::open(const std::string& path)
{
    if (path.empty())
        return false;
    // Only regular files: opening a named pipe waits for a writer, for ever if
    // none comes, and nothing could end that wait, not even closing the window.
    std::error_code error;
    const std::u8string utf8(path.begin(), path.end());
    if (!std::filesystem::is_regular_file(std::filesystem::path(utf8), error))
        return false;
    return capture_.open(path, cv::CAP_FFMPEG) && capture_.isOpened();
}

// OpenCV throws from a read of some damaged files (a frame narrower than
// the stream says it is, for one); to the worker that is a failed read.
bool OpenCvVideoSource::grab()
{
    try {
        return capture_.grab();
    } catch (const std::exception&) {
        return false;
    }
}

bool OpenCvVideoSource::retrieve(cv::Mat& frame)
{
    try {
        return capture_.retrieve(frame) && !frame.empty();
    } catch (const std::exception&) {
        return false;
    }
}

double OpenCvVideoSource::frameCount()
{
    return capture_.get(cv::CAP_PROP_FRAME_COUNT);
}
