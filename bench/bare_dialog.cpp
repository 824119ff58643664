// bare-dialog: the yardstick for the player's start-up. A Qt Widgets program
// with nothing else linked that does what the player does up to its file
// dialog: a window of the player's size and title, centred on the screen,
// then, from the event loop, the player's own file dialog over it. Ends when
// the dialog is closed.

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "window/file_dialog.h"
#include "window/window_shape.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.setFixedSize(kWindowWidth, kWindowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move((screen->size().width() - kWindowWidth) / 2,
                    (screen->size().height() - kWindowHeight) / 2);
    window.setWindowTitle(QString::fromUtf8(kWindowTitle));
    window.show();

    QTimer::singleShot(0, &window, [&window] {
        chooseVideoFile(&window);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
