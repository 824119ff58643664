// Quieting OpenCV's and FFmpeg's logging before any thread starts.

#include "worker/silence_video_libraries.h"

#include <cstdlib>

#include <opencv2/core/utils/logger.hpp>

namespace {

void setEnvironmentDefault(const char* name, const char* value)
{
    if (std::getenv(name) != nullptr)
        return;
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 0);
#endif
}

}  // namespace

void silenceVideoLibraries()
{
    // OpenCV reads the FFmpeg log level when its FFmpeg backend starts, that
    // is at the first open.
    setEnvironmentDefault("OPENCV_FFMPEG_LOGLEVEL", "-8");  // AV_LOG_QUIET
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}
