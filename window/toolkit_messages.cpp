// Qt's message handler: every message dropped but a fatal one, reported once
// on standard error (an error box on Windows) before the process ends with status 1.

#include "window/toolkit_messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// How Qt's fatal message begins when no platform plugin could start.
constexpr QLatin1StringView kNoPlatformStarted("This application failed to start because");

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
        if (!line.startsWith(kNoPlatformStarted))
            MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()), L"velbo",
                        MB_OK | MB_ICONERROR);
        return;
    }
#endif
    const QByteArray text = (QStringLiteral("velbo: ") + line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

// When no platform plugin could start, Qt's fatal message blames the plugins
// and suggests reinstalling the program. Where the X plugin could not reach
// the display, it has said which one in a warning before: the display is
// what a person has to look at, so the line names it instead.
class UnreachableDisplay {
public:
    /// Notes the display named by a warning of the X platform plugin that
    /// it could not connect; other messages leave it alone.
    void note(const QMessageLogContext& context, const QString& message)
    {
        constexpr QLatin1StringView cannotConnect("could not connect to display");
        if (!context.category || std::strcmp(context.category, "qt.qpa.xcb") != 0 ||
            !message.startsWith(cannotConnect))
            return;
        const std::lock_guard lock(mutex);
        display = message.mid(cannotConnect.size()).trimmed();
    }

    /// What to say for the fatal `message`: that the display could not be
    /// opened, when that is why no platform plugin started; otherwise the
    /// message itself.
    QString why(const QString& message)
    {
        const std::lock_guard lock(mutex);
        if (!display || !message.startsWith(kNoPlatformStarted))
            return message;
        // An X program with no display name takes it from DISPLAY.
        if (display->isEmpty())
            return QStringLiteral("cannot open a display: DISPLAY is not set");
        return QStringLiteral("cannot open the display \"%1\"").arg(*display);
    }

private:
    std::mutex mutex;
    std::optional<QString> display;
};

// Never destroyed: Qt may still have something to say while the program's
// static objects are being destroyed.
UnreachableDisplay& unreachableDisplay()
{
    static auto* const instance = new UnreachableDisplay;
    return *instance;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        unreachableDisplay().note(context, message);
    if (type != QtFatalMsg)
        return;
    // Held for good: a fatal message from a second thread waits here until
    // the first has been reported and has ended the process.
    static std::mutex reporting;
    reporting.lock();
    // Qt's start-up failures come in several lines with blank ones between.
    report(unreachableDisplay().why(message.simplified()));
    // Not exit(): in a half-started program the destructors and exit handlers
    // of static objects (Qt's among them) may hang or crash. Not returning
    // either: Qt would abort.
    std::_Exit(1);
}

}  // namespace

void installToolkitMessageHandler()
{
    qInstallMessageHandler(handleMessage);
}
