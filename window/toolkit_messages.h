#pragma once

// What becomes of Qt's messages: silence, but one line for a fatal one.

/// Routes the toolkit's messages for a desktop program, which has no console
/// to talk to: debug output, information, warnings and critical messages are
/// dropped. A fatal message means the program cannot go on (no display to
/// connect to, for one); it is reported once, as one line on standard error
/// ("velbo: " and the message, or `velbo: cannot open the display ":1"` when
/// no platform could start because the X display could not be reached), or,
/// on Windows when standard error leads nowhere, in the usual error box; the
/// process then ends at once with status 1.
/// Safe for fatal messages from any thread. Call it first thing in main().
void installToolkitMessageHandler();
