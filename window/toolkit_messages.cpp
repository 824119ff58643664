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
// and suggests reinstalling the program. The warnings before it say what a
// person has to look at instead: the display that the X plugin could not
// reach, or the platform that was asked for (QT_QPA_PLATFORM) and is not
// there or could not start, with that platform's own last word. The line
// names that cause.
class StartFailure {
public:
    /// Notes what a warning or notice of Qt's platform plugins says of the
    /// start; other messages leave it alone.
    void note(const QMessageLogContext& context, const QString& message)
    {
        const QLatin1StringView category(context.category ? context.category : "");
        const std::lock_guard lock(mutex);
        if (category == QLatin1StringView("qt.qpa.xcb") && message.startsWith(kCannotConnect)) {
            display = message.mid(kCannotConnect.size()).trimmed();
        } else if (category == QLatin1StringView("qt.qpa.plugin")) {
            if (message.startsWith(kNotFound))
                missing = quoted(message);
            else if (message.startsWith(kNotLoaded))
                failed = quoted(message);
        } else if (category.startsWith(QLatin1StringView("qt.qpa."))) {
            platformSaid = message.simplified();
        }
    }

    /// What to say for the fatal `message`: the cause, when that is why no
    /// platform plugin started; otherwise the message itself.
    QString why(const QString& message)
    {
        const std::lock_guard lock(mutex);
        if (!message.startsWith(kNoPlatformStarted))
            return message;
        if (display) {
            // An X program with no display name takes it from DISPLAY.
            if (display->isEmpty())
                return QStringLiteral("cannot open a display: DISPLAY is not set");
            return QStringLiteral("cannot open the display \"%1\"").arg(*display);
        }
        if (failed) {
            QString line = QStringLiteral("cannot start the platform \"%1\"").arg(*failed);
            if (platformSaid)
                line += QStringLiteral(": ") + *platformSaid;
            return line;
        }
        if (missing) {
            QString line = QStringLiteral("there is no platform \"%1\"").arg(*missing);
            const qsizetype available = message.indexOf(kAvailable);
            if (available >= 0)
                line +=
                    QStringLiteral("; available: ") + message.mid(available + kAvailable.size()).trimmed();
            return line;
        }
        return message;
    }

private:
    static constexpr QLatin1StringView kCannotConnect{"could not connect to display"};
    static constexpr QLatin1StringView kNotFound{"Could not find the Qt platform plugin \""};
    static constexpr QLatin1StringView kNotLoaded{"Could not load the Qt platform plugin \""};
    static constexpr QLatin1StringView kAvailable{"Available platform plugins are:"};

    // The first text in double quotes.
    static QString quoted(const QString& message)
    {
        const qsizetype open = message.indexOf(QLatin1Char('"'));
        const qsizetype close = message.indexOf(QLatin1Char('"'), open + 1);
        return message.mid(open + 1, close - open - 1);
    }

    std::mutex mutex;
    std::optional<QString> display;
    std::optional<QString> missing;
    std::optional<QString> failed;
    std::optional<QString> platformSaid;
};

// Never destroyed: Qt may still have something to say while the program's
// static objects are being destroyed.
StartFailure& startFailure()
{
    static auto* const instance = new StartFailure;
    return *instance;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtInfoMsg)
        startFailure().note(context, message);
    if (type != QtFatalMsg)
        return;
    // Held for good: a fatal message from a second thread waits here until
    // the first has been reported and has ended the process.
    static std::mutex reporting;
    reporting.lock();
    // Qt's start-up failures come in several lines with blank ones between.
    report(startFailure().why(message.simplified()));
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
