// The test programs' deadline for a worker that outlives its window.

#include "tests/support/worker_deadline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "window/worker_thread.h"

namespace {

[[noreturn]] void failTheTestProgram()
{
    std::fputs("the worker was still running 10 s after the window's event loop ended\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void failWhenTheWorkerOutlivesTheWindow()
{
    WorkerThread::setDeadline({std::chrono::seconds(10), failTheTestProgram});
}
