#pragma once

#include <functional>
#include <string>

#include <opencv2/core/mat.hpp>

/// A folder for fixtures made at test time, created on first use.
std::string scratchPath(const std::string& name);

/// Writes a lossless-enough clip (Motion JPEG in AVI) of `frames` frames of
/// `size`, frame i drawn by `draw(i)`. Returns its path.
std::string writeClip(const std::string& name, int frames, cv::Size size,
                      const std::function<cv::Mat(int)>& draw);

/// A frame of one grey level everywhere.
cv::Mat flatFrame(cv::Size size, unsigned char grey);
