#pragma once

// The player window's title and size, shared with the start-up benchmark's
// bare window.

/// The window's title.
inline constexpr char kWindowTitle[] = "ZUX";

/// The window's own area, without the frame the window manager adds.
inline constexpr int kWindowWidth = 1283;
inline constexpr int kWindowHeight = 721;
