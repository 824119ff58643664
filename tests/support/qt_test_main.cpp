// main() for test programs that need a QApplication: one on Qt's offscreen
// platform, on main()'s stack, for the whole run.

#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/worker_deadline.h"
#include "worker/silence_video_libraries.h"

int main(int argc, char* argv[])
{
    // Test discovery runs the program too, with no display at hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    silenceVideoLibraries();
    failWhenTheWorkerOutlivesTheWindow();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
