// Waking the UI thread through a pipe that its event loop watches: the
// posting thread only writes a byte, so it never touches Qt's own data.

#include "window/ui_task_queue_wake.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

struct UiTaskQueue::Wake::Impl {
    std::array<int, 2> pipe{-1, -1};  // read end, write end
    std::unique_ptr<QSocketNotifier> readable;
};

UiTaskQueue::Wake::Wake(UiTaskQueue& queue, std::function<void()> runQueued) : impl_(std::make_unique<Impl>())
{
    // Non-blocking at both ends: a full pipe already holds a wake-up, and the
    // UI thread empties it without waiting.
    if (::pipe2(impl_->pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the UI thread's wake-up pipe");
    impl_->readable = std::make_unique<QSocketNotifier>(impl_->pipe[0], QSocketNotifier::Read);
    QObject::connect(impl_->readable.get(), &QSocketNotifier::activated, &queue,
                     [fd = impl_->pipe[0], runQueued = std::move(runQueued)] {
                         // Emptied before the tasks are taken: a wake-up
                         // written after this finds its task still queued.
                         std::array<char, 64> bytes{};
                         while (::read(fd, bytes.data(), bytes.size()) > 0) {
                         }
                         runQueued();
                     });
}

UiTaskQueue::Wake::~Wake()
{
    impl_->readable.reset();
    for (const int fd : impl_->pipe)
        ::close(fd);
}

void UiTaskQueue::Wake::wake()
{
    const char byte = 1;
    // EAGAIN: the pipe is full of wake-ups not yet taken, which is as good.
    while (::write(impl_->pipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
}
