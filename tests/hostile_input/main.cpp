// The hostile-input test program's main(): --list-fixtures prints the files
// that the ffmpeg command line tool makes (see printFfmpegFixtures()).

#include <gtest/gtest.h>

#include <iostream>
#include <string_view>

#include "tests/support/ffmpeg_fixtures.h"

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--list-fixtures") {
        printFfmpegFixtures(std::cout);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
