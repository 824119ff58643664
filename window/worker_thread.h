#pragma once

// The worker's thread, and the bounded wait for it once the window has closed.

#include <chrono>
#include <functional>
#include <future>
#include <thread>

/// Runs the worker's body on a thread of its own. Once the event loop has
/// ended, finish() waits for it only so long: the worker may be stuck in a
/// call that cannot see the running flag (an open or a read that blocks in
/// the kernel), and a closed window must end the program all the same.
class WorkerThread {
public:
    /// How long finish() waits, and what it does when the worker has not
    /// ended by then.
    struct Deadline {
        std::chrono::nanoseconds grace;
        /// Ends the process; never returns.
        void (*whenMissed)();
    };
    /// The program's: half a second, then the process ends at once with
    /// status 0. The worker normally ends well within a tenth of that.
    static const Deadline kProgramDeadline;

    /// Replaces the deadline for every worker from now on; tests make a
    /// worker that outlives the window fail, rather than end the test program
    /// quietly. Before any worker starts.
    static void setDeadline(Deadline deadline) { deadline_ = deadline; }

    WorkerThread() = default;
    /// Waits for a worker that was started but not finished, with no
    /// deadline: whoever destroys it has released the worker's waits.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Starts `body` on the worker thread. Once only.
    void start(std::function<void()> body);

    /// Waits for the body to return, for at most the deadline's grace, and
    /// then ends the process if it has not.
    void finish();

private:
    static Deadline deadline_;
    std::future<void> ended_;
    std::thread thread_;
};
