// bare-dialog: the yardstick for the player's start-up. A Qt Widgets program
// with nothing else linked that does what the player does up to its file
// dialog: a 1283 x 721 window titled "ZUX", centred on the screen, then, from
// the event loop, the player's own file dialog over it. Ends when the dialog
// is closed.

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "window/file_dialog.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.setFixedSize(1283, 721);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move((screen->size().width() - 1283) / 2, (screen->size().height() - 721) / 2);
    window.setWindowTitle(QStringLiteral("ZUX"));
    window.show();

    QTimer::singleShot(0, &window, [&window] {
        chooseVideoFile(&window);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
