#pragma once

// Running the real window until a test's condition says to close it.

#include <chrono>
#include <functional>

class ChangeVideo;

/// How a run of the window ended. afterClose: how long run() took to return
/// after the close (generous limits only: how fast it is, is the benchmarks'
/// business).
struct RunResult {
    std::chrono::steady_clock::duration afterClose{};
    bool closed = false;
    bool timedOut = false;
};

/// Runs the window's event loop while `shouldClose` is asked every few
/// milliseconds on the UI thread; the window is closed once it says so, or
/// after a generous limit so that a broken case fails instead of hanging.
RunResult runPolling(ChangeVideo& window, const std::function<bool()>& shouldClose);
