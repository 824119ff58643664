#pragma once

// The video module: the OpenCV video source in a library of its own, which
// the program loads on its worker thread while the window and the file
// dialog appear. Linking OpenCV's video input into the program itself would
// make every start wait for it before main(): on some systems it brings in
// libraries (GStreamer, GDAL, HDF5 and more) that set themselves up at load
// time. The module exports two C functions, looked up by these names.
//
// This header is the module's contract, so it lives with the module, which
// defines these functions (video_module_entry.cpp). The loader on the Qt side
// (window/load_video_module.cpp) includes it for the names and types alone:
// it links nothing of video/.

#include "worker/video_source.h"

/// Makes a new video source, owned by the caller; it is deleted through the
/// VideoSource interface, and the module stays loaded for good.
using NewVideoSource = VideoSource* (*)();
inline constexpr char kNewVideoSourceName[] = "velbo_new_video_source";

/// Keeps the module's video libraries quiet on the console. Called once, on
/// the thread that makes the sources, before the first one is made.
using SilenceVideoModule = void (*)();
inline constexpr char kSilenceVideoModuleName[] = "velbo_silence_video_module";
