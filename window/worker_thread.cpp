// The worker's thread and the deadline after a close.

#include "window/worker_thread.h"

#include <cstdlib>

namespace {

// The worker has not ended within the grace after the loop: it is inside a
// call that does not return (a read that blocks in the kernel, an open of a
// file held by a stalled mount). The program writes nothing and holds nothing
// that an abrupt end could lose, so the process ends here, without waiting for
// the worker, nor running the exit handlers and destructors that might.
[[noreturn]] void endWithoutTheWorker()
{
    std::_Exit(0);
}

}  // namespace

const WorkerThread::Deadline WorkerThread::kProgramDeadline{std::chrono::milliseconds(500),
                                                            endWithoutTheWorker};
WorkerThread::Deadline WorkerThread::deadline_ = WorkerThread::kProgramDeadline;

WorkerThread::~WorkerThread()
{
    if (thread_.joinable())
        thread_.join();
}

void WorkerThread::start(std::function<void()> body)
{
    std::promise<void> ended;
    ended_ = ended.get_future();
    thread_ = std::thread([body = std::move(body), ended = std::move(ended)]() mutable {
        // Out of the thread, an exception would end the process with a
        // message on the console; the worker just ends, the window open.
        try {
            body();
        } catch (...) {
        }
        ended.set_value();
    });
}

void WorkerThread::finish()
{
    if (!thread_.joinable())
        return;
    if (ended_.wait_for(deadline_.grace) != std::future_status::ready) {
        deadline_.whenMissed();
        std::_Exit(0);
    }
    thread_.join();
}
