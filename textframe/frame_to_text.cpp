#include "textframe/frame_to_text.h"

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kCellsAcross = 92;
constexpr int kCopiesPerCell = 2;
constexpr int kGreyLevelsPerCharacter = 30;
constexpr int kFirstRampCode = 32;

}  // namespace

char rampCharacter(unsigned char v)
{
    return static_cast<char>(kFirstRampCode + v / kGreyLevelsPerCharacter);
}

std::string frameToText(const cv::Mat& frame)
{
    if (frame.empty())
        return {};
    const int rows = static_cast<int>(static_cast<long long>(kCellsAcross) * frame.rows / frame.cols);
    if (rows == 0)
        return {};

    // Nearest-neighbour scaling picks the same source pixel for a colour frame
    // as for its grey version, and greying is per pixel, so shrinking first and
    // greying only the 92 x rows picked pixels gives the same cells for a
    // fraction of the work.
    cv::Mat cells;
    cv::resize(frame, cells, cv::Size(kCellsAcross, rows), 0, 0, cv::INTER_NEAREST);
    cv::Mat grey;
    cv::cvtColor(cells, grey, cv::COLOR_BGR2GRAY);

    const int rowLength = kCellsAcross * kCopiesPerCell + 1;
    std::string text(static_cast<size_t>(rows) * rowLength, '\n');
    for (int r = 0; r < rows; ++r) {
        const unsigned char* cell = grey.ptr<unsigned char>(r);
        char* out = text.data() + static_cast<size_t>(r) * rowLength;
        for (int c = 0; c < kCellsAcross; ++c) {
            const char ch = rampCharacter(cell[c]);
            *out++ = ch;
            *out++ = ch;
        }
    }
    return text;
}
