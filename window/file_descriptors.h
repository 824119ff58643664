#pragma once

// Whether the process may open as many files as the program needs at once.

#include <optional>
#include <string>

/// The file descriptors that a run takes at its peak besides the standard
/// three, with room to spare: the display's connection, a wakeup for every
/// thread's event loop, the file dialog's watchers, each library as it is
/// loaded, and the chosen video, which its readers open in turn.
inline constexpr long kNeededFileDescriptors = 32;

/// Nothing when the process may open kNeededFileDescriptors more files (the
/// soft limit is raised towards the hard one if need be); otherwise the one
/// line that says so. Qt's main loop, which makes the first wakeup, needs them
/// already: GLib ends the process with a core dump when it cannot make one.
/// Always nothing on Windows, where no such limit applies.
std::optional<std::string> fileDescriptorShortage();
