#pragma once

// The pure conversion of one decoded frame to one text frame, and the text
// frame's shape.

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

/// Picture cells across every text frame.
inline constexpr int kCellsAcross = 92;

/// Each cell is written as this many copies of its character: a character is
/// about twice as tall as it is wide, so two make a cell about square.
inline constexpr int kCopiesPerCell = 2;

/// Picture characters in each row of a text frame.
inline constexpr int kTextRowCharacters = kCellsAcross * kCopiesPerCell;

/// Characters that each row takes in the text: its picture characters and
/// the line feed that ends it.
inline constexpr int kTextRowLength = kTextRowCharacters + 1;

/// The most rows a text frame keeps. A frame far taller than wide (2 x 4096
/// would give 188,416 rows, 35 MB of text) keeps only its top rows. The
/// window shows about 48 rows at 8 points; this leaves room for any screen
/// and font while two thousand such text frames stay under 150 MB. Nothing a
/// camera or a screen recorder makes comes near it (a portrait 1080 x 1920
/// frame gives 163 rows).
inline constexpr int kMaxTextRows = 400;

/// Renders one decoded frame (8-bit BGR, at least 1 x 1) as text: rows of
/// kCellsAcross cells, each cell written as kCopiesPerCell copies of a
/// character from ' ' (dark) to '(' (bright), every row ended by '\n'. The
/// number of rows keeps the frame's proportions, kCellsAcross * height /
/// width truncated; a frame so wide that this is 0 gives an empty string. At
/// most kMaxTextRows rows are kept: a taller text frame is cut to its top
/// rows, exactly as they would be in full. Pure: no state, no output.
std::string frameToText(const cv::Mat& frame);

/// The rows of a frame of `size` that its text frame is made of, one for each
/// text row, top to bottom: ascending, a row repeated where the frame has
/// fewer rows than its text frame. Empty for a frame that gives no text row.
/// A video source converts only these rows of a frame that becomes text.
std::vector<int> sampledRows(cv::Size size);

/// frameToText of a frame given only by its sampled rows: `rows` holds row
/// sampledRows(size)[i] of the frame as its row i (8-bit BGR, the frame's
/// width across). Pure, as frameToText, which it makes every text frame for.
std::string sampledRowsToText(const cv::Mat& rows);

/// The character for grey value v (0..255): 30 grey levels per character,
/// starting at ' '.
char rampCharacter(unsigned char v);
