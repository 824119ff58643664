// The video source over OpenCV's video input: the held-file check, the 8K
// frame limit, on the sizes the container declares and on the stream that
// plays, the memory budget that sets the decoder's threads and its largest
// picture, FFmpeg's allocation cap and the bound on a read.

#include "video/opencv_video_source.h"

#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "textframe/frame_to_text.h"
#include "video/declared_sizes.h"
#include "video/decoder_blocks.h"
#include "video/frame_limit.h"
#include "video/memory_budget.h"
#include "video/stream_headers.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// The largest block that FFmpeg may allocate at once while a file opens: one
// frame at the pixel limit (pictureBlockBytes). A picture that needs more
// fails to decode before its pixels are written, wherever it comes: while
// OpenCV probes the file, or in the middle of a stream that changes its size
// (the library does not tell the size of a decoded frame). Once the
// decoder's threads are chosen, the blocks are kept to the largest picture
// they may decode (decoderBlockBytes).
constexpr std::size_t kMaxBlockBytes = pictureBlockBytes(kMaxFramePixels);

// The most that opening a file (its headers and the probe), and then the read
// of each packet, may take from it. No packet is larger than the largest
// block, which could not be allocated; a read that goes on past that and a
// little for the container's own headers is skipping data it cannot use, as
// FFmpeg's Matroska reader does after a packet too large for the cap, cluster
// by cluster to the end of the file. Such a read fails, which ends the video
// there.
constexpr int kMaxReadBytes = static_cast<int>(kMaxBlockBytes) + (16 << 20);

// The cap holds for the whole process, whose only FFmpeg user is the video
// source, one video at a time: each open sets it, for the probe and then for
// the decoder's threads. FFmpeg's silence is set once, before the first file
// is opened: OpenCV sets FFmpeg's log level at each open (from
// OPENCV_FFMPEG_LOGLEVEL), but the container's headers are read before the
// first, and FFmpeg's own default would print.
void setUpVideoLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
    av_max_alloc(kMaxBlockBytes);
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
    // No stream may declare more than the limit, nor all the video streams
    // together (a file that declares many is no video to play).
    const DeclaredSizes sizes = declaredSizes(file_.path());
    const bool declaredWithin =
        sizes.read && sizes.largestPixels <= kMaxFramePixels && sizes.videoPixels <= kMaxFramePixels;
    // The decoder is planned on what the played stream's own headers say,
    // before OpenCV probes it: a stream that cannot fit the budget is not
    // opened at all.
    const StreamHeaders headers = declaredWithin ? streamHeaders(file_.path()) : StreamHeaders{};
    DecoderPlan plan = declaredWithin ? planDecoder(headers, processors_) : DecoderPlan{};
    if (plan.threads > 0 && openCapture(plan) && turnedUpright()) {
        // Known once opened: its frames are converted whole, and so counted,
        // with fewer threads or a smaller largest picture.
        plan = planDecoder(headers, processors_, Conversion::WholeFrame);
        if (plan.threads == 0 || !openCapture(plan))
            plan = {};
    }
    if (plan.threads > 0 && capture_.isOpened()) {
        // The size the container declares, or else the one probed; every frame
        // OpenCV hands out has it.
        const double width = capture_.get(cv::CAP_PROP_FRAME_WIDTH);
        const double height = capture_.get(cv::CAP_PROP_FRAME_HEIGHT);
        const double pixels = width * height;
        if (pixels > 0 && pixels <= kMaxFramePixels) {
            av_max_alloc(decoderBlockBytes(plan.maxPixels, width, height));
            return true;
        }
    }
    capture_.release();
    file_.close();
    return false;
}

bool OpenCvVideoSource::openCapture(const DecoderPlan& plan)
{
    const std::vector<int> options = {cv::CAP_PROP_N_THREADS,        plan.threads,
                                      cv::CAP_PROP_READ_LIMIT_BYTES, kMaxReadBytes,
                                      cv::CAP_PROP_MAX_PIXELS,       static_cast<int>(plan.maxPixels)};
    return capture_.open(file_.path(), cv::CAP_FFMPEG, options) && capture_.isOpened();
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

bool OpenCvVideoSource::retrieveRows(const std::vector<int>& rows, cv::Mat& picked)
{
    try {
        return capture_.retrieveRows(rows, picked);
    } catch (const std::exception&) {
        return false;
    }
}

// Every frame has the size probed at the opening; its sampled rows are found
// once. Where the reader cannot give chosen rows (a frame turned upright),
// the whole frame is converted.
bool OpenCvVideoSource::retrieveText(std::string& text)
{
    const cv::Size size(static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_WIDTH)),
                        static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_HEIGHT)));
    if (size != frameSize_) {
        frameSize_ = size;
        sampledRows_ = sampledRows(size);
    }
    if (retrieveRows(sampledRows_, picked_) && picked_.cols == frameSize_.width) {
        text = sampledRowsToText(picked_);
        return true;
    }
    cv::Mat frame;
    if (!retrieve(frame))
        return false;
    text = frameToText(frame);
    return true;
}

bool OpenCvVideoSource::turnedUpright()
{
    return capture_.get(cv::CAP_PROP_ORIENTATION_AUTO) != 0 &&
           static_cast<int>(capture_.get(cv::CAP_PROP_ORIENTATION_META)) % 360 != 0;
}

double OpenCvVideoSource::frameCount()
{
    return capture_.get(cv::CAP_PROP_FRAME_COUNT);
}

int OpenCvVideoSource::decodingThreads() const
{
    return static_cast<int>(capture_.get(cv::CAP_PROP_N_THREADS));
}
