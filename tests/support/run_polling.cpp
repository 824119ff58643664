/*
 * Runs the window's event loop with a 2 ms timer inside it that asks the condition and closes the
 * window.
 */
#include "tests/support/run_polling.h"

#include <optional>

#include <QObject>
#include <QTimer>

#include "window/change_video.h"

RunResult runPolling(ChangeVideo& window, const std::function<bool()>& shouldClose)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kLimit = std::chrono::seconds(30);
    RunResult result;
    std::optional<Clock::time_point> closedAt;
    const Clock::time_point start = Clock::now();
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        // A tick after the close must not move closedAt or ask the condition again.
        if (closedAt)
            return;
        result.timedOut = Clock::now() - start > kLimit;
        if (result.timedOut || shouldClose()) {
            closedAt = Clock::now();
            window.close();
        }
    });
    poller.start(2);
    window.run();
    const Clock::time_point end = Clock::now();
    result.closed = closedAt.has_value();
    // If the loop ended without a close here, this is end - end, zero.
    result.afterClose = end - closedAt.value_or(end);
    return result;
}
