// The video source over OpenCV's video input: the held-file check, the 8K
// frame limit, on the sizes the container declares and on the stream that
// plays, and FFmpeg's allocation cap.

#include "video/opencv_video_source.h"

#include <cstddef>
#include <exception>
#include <mutex>
#include <string>

#include "video/declared_sizes.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// The largest frame that opens: 8K UHD, 7680 x 4320. The memory the player
// takes grows with the frame, and at this size the heaviest common form of
// 8K, 10-bit HEVC, takes it to just under 1 GiB (1019 MiB; FFmpeg alone takes
// 850 to decode it); 6 % more (DCI 8K, 8192 x 4320) passes 1 GiB. 8-bit
// H.264 at this size peaks at 535 MiB.
constexpr double kMaxFramePixels = 7680.0 * 4320.0;

// The largest block that FFmpeg may allocate at once: one frame at the pixel
// limit in 8-bit RGBA, 4 bytes a pixel (OpenCV's BGR copy of it takes 3), and
// room for the padding of its rows. A picture that needs more fails to decode
// before its pixels are written, wherever it comes: while OpenCV probes the
// file, or in the middle of a stream that changes its size (the library
// neither lets its decoder be given a pixel limit nor tells the size of a
// decoded frame).
constexpr std::size_t kMaxBlockBytes = std::size_t{7680} * 4320 * 4 + (std::size_t{1} << 20);

// The cap holds for the whole process, whose only FFmpeg user is the video
// source; it is set once, before the first file is opened. So is FFmpeg's
// silence: OpenCV sets FFmpeg's log level at each open (from
// OPENCV_FFMPEG_LOGLEVEL), but the container's headers are read before the
// first, and FFmpeg's own default would print.
void setUpVideoLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_max_alloc(kMaxBlockBytes);
        av_log_set_level(AV_LOG_QUIET);
    });
}

}  // namespace

std::unique_ptr<VideoSource> newOpenCvVideoSource()
{
    return std::make_unique<OpenCvVideoSource>();
}

bool OpenCvVideoSource::open(const std::string& path)
{
    capture_.release();
    file_.close();
    // Only regular files: opening a named pipe waits for a writer, for ever if
    // none comes, and nothing could end that wait, not even closing the window.
    // The check is made on the file held, which the library then reads.
    if (path.empty() || !file_.open(path))
        return false;
    setUpVideoLibrary();
    // OpenCV's probe decodes a picture of every stream: the sizes they all
    // declare are checked before it.
    if (declaresPicturesWithin(file_.path(), kMaxFramePixels) &&
        capture_.open(file_.path(), cv::CAP_FFMPEG) && capture_.isOpened()) {
        // The size the container declares, or else the one probed; every frame
        // OpenCV hands out has it.
        const double pixels =
            capture_.get(cv::CAP_PROP_FRAME_WIDTH) * capture_.get(cv::CAP_PROP_FRAME_HEIGHT);
        if (pixels > 0 && pixels <= kMaxFramePixels)
            return true;
    }
    capture_.release();
    file_.close();
    return false;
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
