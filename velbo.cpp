#include <QApplication>

#include "player/change_video.h"
#include "player/silence_video_libraries.h"

namespace {

// A desktop program has no console: the toolkit's own diagnostics are dropped.
void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(discardMessage);
    silenceVideoLibraries();
    QApplication app(argc, argv);
    ChangeVideo cvideo;
    cvideo.run();
    return 0;
}
