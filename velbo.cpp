// The program: quiets the video libraries and Qt's messages, then creates the
// application and its one window, which runs until it is closed.

#include <QApplication>

#include "window/change_video.h"
#include "window/toolkit_messages.h"
#include "worker/silence_video_libraries.h"

int main(int argc, char* argv[])
{
    installToolkitMessageHandler();
    silenceVideoLibraries();
    QApplication app(argc, argv);
    ChangeVideo cvideo;
    cvideo.run();
    return 0;
}
