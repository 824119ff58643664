// Text frames of one character throughout.

#include "tests/support/uniform_text.h"

#include "textframe/frame_to_text.h"

std::string uniformText(char ch, int rows)
{
    std::string row(kTextRowCharacters, ch);
    row += '\n';
    std::string text;
    // `rows` must not be negative: the cast would turn -1 into a size that reserve() refuses by
    // throwing.
    text.reserve(row.size() * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        text += row;
    return text;
}
