#pragma once

#include <memory>

#include <opencv2/videoio.hpp>

#include "player/video_source.h"

/// A VideoSource decoded by OpenCV's FFmpeg backend.
class OpenCvVideoSource final : public VideoSource {
public:
    bool open(const std::string& path) override;
    bool grab() override;
    bool retrieve(cv::Mat& frame) override;
    double frameCount() override;

private:
    cv::VideoCapture capture_;
};

/// A new OpenCvVideoSource, for whoever makes sources through a function
/// (the window's worker, the video module).
std::unique_ptr<VideoSource> newOpenCvVideoSource();
