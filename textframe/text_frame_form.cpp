// The text frame's form: whole rows of ramp characters, each ended by a line
// feed, and no more rows than the cap.

#include "textframe/text_frame_form.h"

#include "textframe/frame_to_text.h"

int textFrameRows(std::string_view text)
{
    // The darkest and the brightest grey bound the characters.
    const char darkest = rampCharacter(0);
    const char brightest = rampCharacter(255);
    if (text.size() % kTextRowLength != 0)
        return -1;
    const std::size_t rows = text.size() / kTextRowLength;
    if (rows > kMaxTextRows)
        return -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool rowEnd = i % kTextRowLength == kTextRowLength - 1;
        if (rowEnd ? c != '\n' : (c < darkest || c > brightest))
            return -1;
    }
    return static_cast<int>(rows);
}
