// The video module's two exported functions (see video_module.h).

#include <type_traits>

#include <opencv2/core/utils/logger.hpp>

#include "velbo_video_export.h"
#include "video/opencv_video_source.h"
#include "video/video_module.h"

extern "C" {

VELBO_VIDEO_EXPORT VideoSource* velbo_new_video_source()
{
    return newOpenCvVideoSource().release();
}

// The program has set FFmpeg's log level through the environment before any
// thread started; OpenCV's own level is set here too, for a module that
// carries its own copy of OpenCV (a static build).
VELBO_VIDEO_EXPORT void velbo_silence_video_module()
{
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&velbo_new_video_source), NewVideoSource>);
static_assert(std::is_same_v<decltype(&velbo_silence_video_module), SilenceVideoModule>);
