#pragma once

// Finding and loading the video module at run time (Qt side).

#include <memory>

#include <QString>

#include "worker/video_source.h"

/// Where the program's video module is: beside the program file when it is
/// there (a build tree, an unpacked Windows folder), otherwise where
/// `cmake --install` puts it, relative to the installed program. UI thread
/// only (it asks the application object where the program file is).
QString videoModulePath();

/// Loads the video module at `path` (it then stays loaded) and makes a new
/// video source from it. Any thread. Throws std::runtime_error saying, in one
/// line, which module could not be loaded and why ("cannot load its video
/// module PATH: REASON"; the program's name goes before it when it is shown).
std::unique_ptr<VideoSource> newModuleVideoSource(const QString& path);
