#pragma once

#include <opencv2/videoio.hpp>

#include "player/video_source.h"

/// Keeps OpenCV and FFmpeg from logging to the console: a desktop program has
/// no console to talk to, and broken files make both chatty. Call it before
/// other threads start and before the first video is opened.
void silenceVideoLibraries();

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
