#pragma once

// The pure conversion of one decoded frame to one text frame.

#include <string>

#include <opencv2/core/mat.hpp>

/// Renders one decoded frame (8-bit BGR, at least 1 x 1) as text: rows of
/// 92 cells, each cell written as two copies of a character from ' ' (dark)
/// to '(' (bright), every row ended by '\n'. The number of rows keeps the
/// frame's proportions, 92 * height / width truncated; a frame so wide that
/// this is 0 gives an empty string. At most 400 rows are kept: a taller text
/// frame is cut to its top 400 rows, exactly as they would be in full.
/// Pure: no state, no output.
std::string frameToText(const cv::Mat& frame);

/// The character for grey value v (0..255): 30 grey levels per character,
/// starting at ' '.
char rampCharacter(unsigned char v);
