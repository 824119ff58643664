#pragma once

// The player's file-open dialog, shared with the start-up benchmark.

class QString;
class QWidget;

/// Shows the file-open dialog "请选择视频文件" (no filter), modal over
/// `parent`, and returns the chosen file's path, or an empty string when the
/// dialog is cancelled. Where the platform offers a native dialog, that one is
/// shown; Qt's own dialog tells file types and icons by name alone and never
/// opens a listed file. The dialog keeps no settings between runs.
/// UI thread only.
QString chooseVideoFile(QWidget* parent);

/// The same dialog with Qt's own icon provider, which looks into the files it
/// lists: for the benchmark that weighs the two (bench/dialog_idle.cpp).
QString chooseVideoFileWithQtIcons(QWidget* parent);
