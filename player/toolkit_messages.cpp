#include "player/toolkit_messages.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The one part that differs per platform: where a person sees the line.
void report(const QString& line)
{
#ifdef _WIN32
    // A program started from the desktop has no console and its standard
    // error leads nowhere; when started with standard error redirected (by a
    // script or a test), the line goes there.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE || GetFileType(error) == FILE_TYPE_UNKNOWN) {
        // Qt has already shown its own box for its start-up failures, with
        // the same words: one box is enough.
        if (!line.startsWith(QStringLiteral("This application failed to start because")))
            MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()), L"velbo",
                        MB_OK | MB_ICONERROR);
        return;
    }
#endif
    const QByteArray text = (QStringLiteral("velbo: ") + line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

void handleMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    // Held for good: a fatal message from a second thread waits here until
    // the first has been reported and has ended the process.
    static std::mutex reporting;
    reporting.lock();
    // Qt's start-up failures come in several lines with blank ones between.
    report(message.simplified());
    // Not exit(): in a half-started program the destructors and exit handlers
    // of static objects (Qt's among them) may hang or crash. Not returning
    // either: Qt would abort.
    std::_Exit(1);
}

} // namespace

void installToolkitMessageHandler()
{
    qInstallMessageHandler(handleMessage);
}
