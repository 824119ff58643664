#pragma once

// The clips made with the ffmpeg command line tool, by name.

#include <ostream>
#include <string>

/// The fixture `name` of the table in ffmpeg_fixtures.cpp, made now with
/// ffmpeg or, where the host made the fixtures beforehand, found. Returns its
/// path.
std::string ffmpeg(const std::string& name);

/// The file `name` in the scratch folder that the ffmpeg command line tool
/// makes with `arguments` (those that come before the output file), made now
/// or, where the host made a test program's ffmpeg files beforehand (as for a
/// program under Wine), found. Returns its path. A `heavy` file (an 8K
/// encode, say) is made while no other heavy one is being made.
std::string ffmpegFile(const std::string& name, const std::string& arguments, bool heavy = false);

/// Prints the table: one fixture a line, its file's name, a tab, and the
/// arguments that come before it. A test program that cannot run ffmpeg (the
/// Windows one, under Wine) prints it with --list-fixtures, and the host makes
/// the files before the tests run.
void printFfmpegFixtures(std::ostream& out);
