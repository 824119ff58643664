// bare-dialog: the yardstick for the player's start-up. A Qt Widgets program
// with nothing else linked that does what the player does up to its file
// dialog: a 1283 x 721 window titled "ZUX", centred on the screen, then, from
// the event loop, the same file dialog over it, with the same settings
// redirection. Ends when the dialog is closed.

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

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
        const QString nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/settings");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, nowhere);
        }
        QFileDialog::getOpenFileName(&window, QStringLiteral("请选择视频文件"));
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
