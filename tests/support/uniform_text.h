#pragma once

// The text frame of a frame of one grey level, for the tests' expectations.

#include <string>

/// `rows` rows of kTextRowCharacters copies of `ch`, each ended by a line
/// feed: what a flat frame of `ch`'s grey level becomes.
std::string uniformText(char ch, int rows);
