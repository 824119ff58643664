// frameToText: pick the sampled rows, shrink them across to the cells, grey,
// pick a character per cell.

#include "textframe/frame_to_text.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kGreyLevelsPerCharacter = 30;
constexpr int kFirstRampCode = 32;

}  // namespace

char rampCharacter(unsigned char v)
{
    return static_cast<char>(kFirstRampCode + v / kGreyLevelsPerCharacter);
}

// The rows that scaling the frame by nearest neighbour to the cells across
// and its full text height down would pick, for the text rows kept. OpenCV
// 4.6 takes output row y from source row floor(y * (1 / (fullRows /
// height))), the last row at most; the same expression in the same double
// precision picks the same rows (height / fullRows, rounded once instead of
// twice, picks other rows now and then).
std::vector<int> sampledRows(cv::Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return {};
    const long long fullRows = static_cast<long long>(kCellsAcross) * size.height / size.width;
    const int rows = static_cast<int>(std::min<long long>(fullRows, kMaxTextRows));
    const double sourceRowsPerRow = 1. / (static_cast<double>(fullRows) / size.height);
    std::vector<int> sampled(static_cast<size_t>(std::max(rows, 0)));
    for (int y = 0; y < rows; ++y)
        sampled[static_cast<size_t>(y)] = std::min(cvFloor(y * sourceRowsPerRow), size.height - 1);
    return sampled;
}

std::string sampledRowsToText(const cv::Mat& rows)
{
    if (rows.empty())
        return {};
    // The sampled rows, one above the other, only need scaling across, by the
    // same factor as the whole frame. Nearest-neighbour scaling picks the same
    // source pixel for a colour frame as for its grey version, and greying is
    // per pixel, so greying only the cells' picked pixels gives the same cells
    // for a fraction of the work.
    cv::Mat cells;
    cv::resize(rows, cells, cv::Size(kCellsAcross, rows.rows), 0, 0, cv::INTER_NEAREST);
    cv::Mat grey;
    cv::cvtColor(cells, grey, cv::COLOR_BGR2GRAY);

    std::string text(static_cast<size_t>(rows.rows) * kTextRowLength, '\n');
    for (int r = 0; r < rows.rows; ++r) {
        const unsigned char* cell = grey.ptr<unsigned char>(r);
        char* out = text.data() + static_cast<size_t>(r) * kTextRowLength;
        for (int c = 0; c < kCellsAcross; ++c)
            out = std::fill_n(out, kCopiesPerCell, rampCharacter(cell[c]));
    }
    return text;
}

std::string frameToText(const cv::Mat& frame)
{
    if (frame.empty())
        return {};
    const std::vector<int> sampled = sampledRows(frame.size());
    cv::Mat rows(static_cast<int>(sampled.size()), frame.cols, frame.type());
    for (int y = 0; y < rows.rows; ++y)
        frame.row(sampled[static_cast<size_t>(y)]).copyTo(rows.row(y));
    return sampledRowsToText(rows);
}
