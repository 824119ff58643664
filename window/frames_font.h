#pragma once

// The font the text frames are shown in.

#include <QFont>

/// A fixed-width font at `pointSize` points whose lines are short enough
/// for `rows` of them to fit in `height` pixels, where an installed family
/// has such lines: DejaVu Sans Mono (which the Debian package depends on)
/// where it is installed; else the system's fixed-width font, when its
/// lines fit; else the installed fixed-width family with the shortest
/// lines. (The system's fixed-width font may be one whose 8-point line is
/// over a pixel taller, as Noto Sans Mono's is.)
QFont framesFont(int pointSize, int rows, double height);
