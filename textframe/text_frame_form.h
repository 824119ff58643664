#pragma once

// The form every text frame takes, checked, for the programs that check what
// the player shows (the tests, the fuzz target); the player itself does not
// link it.

#include <string_view>

/// The number of rows of `text` if it is a well-formed text frame: rows of
/// kTextRowCharacters characters from ' ' to '(', each ended by a line feed,
/// at most kMaxTextRows of them (none for a frame too wide for one row).
/// -1 for any other text.
int textFrameRows(std::string_view text);

/// Whether `text` is a well-formed text frame (see textFrameRows()).
inline bool isWellFormedTextFrame(std::string_view text)
{
    return textFrameRows(text) >= 0;
}
