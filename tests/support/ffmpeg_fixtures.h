#pragma once

// The clips made with the ffmpeg command line tool, by name.

#include <ostream>
#include <string>

/// The fixture `name` of the table in ffmpeg_fixtures.cpp, made now with
/// ffmpeg or, where the host made the fixtures beforehand, found. Returns its
/// path.
std::string ffmpeg(const std::string& name);

/// Prints the table: one fixture a line, its file's name, a tab, and the
/// arguments that come before it. A test program that cannot run ffmpeg (the
/// Windows one, under Wine) prints it with --list-fixtures, and the host makes
/// the files before the tests run.
void printFfmpegFixtures(std::ostream& out);
