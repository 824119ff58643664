#pragma once

// The video source over OpenCV's video input (linked only into the video
// module, the tests and the benchmarks).

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/videoio.hpp>

#include "video/memory_budget.h"
#include "video/regular_file.h"
#include "worker/video_source.h"

/// A VideoSource decoded by OpenCV's FFmpeg backend. Opens only regular
/// files, and only videos whose frames are no larger than 8K UHD (7680 x 4320
/// pixels) and whose container declares no more for all its video streams
/// together; a picture that would take FFmpeg more memory than such a frame
/// is not decoded. A read that would take more of the file than any packet
/// can fills fails, and ends the video there. The decoder takes a thread a
/// processor, as many as the memory budget lets (memory_budget.h), counted on
/// what the played stream's own headers say; a stream that does not fit on
/// one thread is not opened, and a picture that comes later, larger than
/// those threads may hold, is not decoded.
class OpenCvVideoSource final : public VideoSource {
public:
    /// `processors`: the machine's, or as many as another machine's.
    explicit OpenCvVideoSource(unsigned processors = std::thread::hardware_concurrency())
        : processors_(processors)
    {
    }

    bool open(const std::string& path) override;
    bool grab() override;
    /// Converts only the rows of the frame that its text frame samples.
    bool retrieveText(std::string& text) override;
    double frameCount() override;

    /// The whole frame decoded by the last successful grab(), as 8-bit BGR:
    /// the full conversion, which the text frames equal.
    bool retrieve(cv::Mat& frame);
    /// Only the rows `rows` (ascending, within the frame) of that frame: row i
    /// of `picked` is the whole frame's row rows[i].
    bool retrieveRows(const std::vector<int>& rows, cv::Mat& picked);
    /// grab() and retrieve() together.
    bool read(cv::Mat& frame) { return grab() && retrieve(frame); }
    using VideoSource::read;

    /// The threads the decoder of the open video got.
    int decodingThreads() const;

private:
    // Opens the file held with the decoder `plan` gives.
    bool openCapture(const DecoderPlan& plan);
    // Whether the reader turns the open video's frames upright, which it then
    // converts whole.
    bool turnedUpright();

    unsigned processors_;
    RegularFile file_;
    cv::VideoCapture capture_;
    cv::Size frameSize_;
    std::vector<int> sampledRows_;  // of frames of frameSize_
    cv::Mat picked_;
};

/// A new OpenCvVideoSource, for whoever makes sources through a function
/// (the window's worker, the video module).
std::unique_ptr<VideoSource> newOpenCvVideoSource();
