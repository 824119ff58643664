#pragma once

// Small test clips, written with OpenCV at test time.

#include <filesystem>
#include <functional>
#include <string>

#include <opencv2/core/mat.hpp>

/// The file system's path for a UTF-8 path, the encoding the program and the
/// video libraries use (a plain std::string would be read in Windows' ANSI
/// code page).
std::filesystem::path fsPath(const std::string& utf8);

/// `name` (UTF-8) in the folder for fixtures made at test time, which is
/// created on first use. The result is UTF-8 too.
std::string scratchPath(const std::string& name);

/// Writes a lossless-enough clip (Motion JPEG in AVI) of `frames` frames of
/// `size`, frame i drawn by `draw(i)`. Returns its path.
std::string writeClip(const std::string& name, int frames, cv::Size size,
                      const std::function<cv::Mat(int)>& draw);

/// A frame of one grey level everywhere.
cv::Mat flatFrame(cv::Size size, unsigned char grey);
