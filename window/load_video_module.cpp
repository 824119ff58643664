// Finding and loading the video module: beside the program, then where an
// install puts it.

#include "window/load_video_module.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "video/video_module.h"

QString videoModulePath()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(VELBO_VIDEO_MODULE_FILE);
    const QString beside = programDir + QLatin1Char('/') + file;
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(programDir + QStringLiteral("/" VELBO_VIDEO_MODULE_DIR "/") + file);
}

std::unique_ptr<VideoSource> newModuleVideoSource(const QString& path)
{
    const auto cannotLoad = [&path](const QString& why) {
        return std::runtime_error(QStringLiteral("cannot load its video module %1: %2")
                                      .arg(QDir::toNativeSeparators(path), why)
                                      .toStdString());
    };
    // Told of a file that is not there, QLibrary would go on to look for
    // other names and report the last one tried.
    if (!QFileInfo::exists(path))
        throw cannotLoad(QStringLiteral("no such file"));
    // A QLibrary that goes out of scope leaves its library loaded, as the
    // sources made from it need.
    QLibrary module(path);
    if (!module.load())
        throw cannotLoad(module.errorString());
    const auto silence = reinterpret_cast<SilenceVideoModule>(module.resolve(kSilenceVideoModuleName));
    const auto newSource = reinterpret_cast<NewVideoSource>(module.resolve(kNewVideoSourceName));
    if (silence == nullptr || newSource == nullptr) {
        const QString names =
            QStringLiteral("%1 and %2")
                .arg(QLatin1String(kSilenceVideoModuleName), QLatin1String(kNewVideoSourceName));
        throw cannotLoad(QStringLiteral("it lacks the functions ") + names);
    }
    silence();
    std::unique_ptr<VideoSource> source(newSource());
    if (!source)
        throw cannotLoad(QStringLiteral("it made no video source"));
    return source;
}
