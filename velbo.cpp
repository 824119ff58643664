// The program: quiets the video libraries and Qt's messages, makes sure it
// may open the files it needs, then creates the application and its one
// window, which runs until it is closed.

#include <QApplication>

#include "window/change_video.h"
#include "window/file_descriptors.h"
#include "window/toolkit_messages.h"
#include "worker/silence_video_libraries.h"

int main(int argc, char* argv[])
{
    installToolkitMessageHandler();
    // Reported as Qt's start-up failures are: one line, status 1.
    if (const auto shortage = fileDescriptorShortage())
        qFatal("%s", shortage->c_str());
    silenceVideoLibraries();
    QApplication app(argc, argv);
    ChangeVideo cvideo;
    cvideo.run();
    return 0;
}
