// frameToText: shrink to the cells, grey, pick a character per cell; only
// the top rows of a frame far taller than wide.

#include "textframe/frame_to_text.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kGreyLevelsPerCharacter = 30;
constexpr int kFirstRampCode = 32;

// The first `rows` rows of `frame` scaled by nearest neighbour to the cells
// across and `fullRows` down, made without the rows below them. OpenCV 4.6
// takes output row y from source row floor(y * (1 / (fullRows / height))),
// the last row at most; the same expression in the same double precision
// picks the same rows (height / fullRows, rounded once instead of twice,
// picks other rows now and then). Those rows, one above the other, then only
// need scaling across, by the same factor as the whole picture.
cv::Mat topCells(const cv::Mat& frame, long long fullRows, int rows)
{
    const double sourceRowsPerRow = 1. / (static_cast<double>(fullRows) / frame.rows);
    cv::Mat picked(rows, frame.cols, frame.type());
    for (int y = 0; y < rows; ++y) {
        const int source = std::min(cvFloor(y * sourceRowsPerRow), frame.rows - 1);
        frame.row(source).copyTo(picked.row(y));
    }
    cv::Mat cells;
    cv::resize(picked, cells, cv::Size(kCellsAcross, rows), 0, 0, cv::INTER_NEAREST);
    return cells;
}

}  // namespace

char rampCharacter(unsigned char v)
{
    return static_cast<char>(kFirstRampCode + v / kGreyLevelsPerCharacter);
}

std::string frameToText(const cv::Mat& frame)
{
    if (frame.empty())
        return {};
    const long long fullRows = static_cast<long long>(kCellsAcross) * frame.rows / frame.cols;
    if (fullRows == 0)
        return {};
    const int rows = static_cast<int>(std::min<long long>(fullRows, kMaxTextRows));

    // Nearest-neighbour scaling picks the same source pixel for a colour frame
    // as for its grey version, and greying is per pixel, so shrinking first and
    // greying only the cells' picked pixels gives the same cells for a
    // fraction of the work.
    cv::Mat cells;
    if (rows == fullRows)
        cv::resize(frame, cells, cv::Size(kCellsAcross, rows), 0, 0, cv::INTER_NEAREST);
    else
        cells = topCells(frame, fullRows, rows);
    cv::Mat grey;
    cv::cvtColor(cells, grey, cv::COLOR_BGR2GRAY);

    std::string text(static_cast<size_t>(rows) * kTextRowLength, '\n');
    for (int r = 0; r < rows; ++r) {
        const unsigned char* cell = grey.ptr<unsigned char>(r);
        char* out = text.data() + static_cast<size_t>(r) * kTextRowLength;
        for (int c = 0; c < kCellsAcross; ++c)
            out = std::fill_n(out, kCopiesPerCell, rampCharacter(cell[c]));
    }
    return text;
}
