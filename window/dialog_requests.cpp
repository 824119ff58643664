// The worker's file dialogs: queued by the worker, shown on the UI thread,
// with word of when each is on screen.

#include "window/dialog_requests.h"

#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "window/file_dialog.h"

namespace {

// A file dialog that Qt does not draw itself (a platform's own) never shows
// as a Qt window; it counts as on screen this long after it was asked for.
constexpr std::chrono::milliseconds kOwnDialogShown{300};

}  // namespace

// A dialog handed to the UI thread; its answer is the worker's to read once
// the hand-off says that it has run.
struct DialogRequests::Request {
    UiHandoff::Pending pending;
    bool answered = false;
    QString path;
    // Completed once the dialog is on screen, or once it is over.
    UiHandoff::Pending onScreen;
};

DialogRequests::DialogRequests(QWidget& window, UiHandoff& handoff, PathChooser chooser)
    : window_(window), handoff_(handoff), chooser_(std::move(chooser))
{
}

std::shared_ptr<DialogRequests::Request> DialogRequests::ask()
{
    // The task owns the request: the worker may have ended by the time it
    // runs.
    auto request = std::make_shared<Request>();
    request->onScreen = handoff_.expect();
    request->pending = handoff_.start([this, request] {
        if (!closed_) {
            dialogOnScreen_ = request->onScreen;
            qApp->installEventFilter(this);
            QTimer::singleShot(kOwnDialogShown, this, &DialogRequests::onScreenNow);
            request->path = choose();
            request->answered = true;
            qApp->removeEventFilter(this);
        }
        // Or never on screen at all.
        dialogOnScreen_ = nullptr;
        handoff_.complete(request->onScreen);
    });
    return request;
}

bool DialogRequests::waitUntilOnScreen(const std::shared_ptr<Request>& request)
{
    return handoff_.wait(request->onScreen);
}

std::optional<QString> DialogRequests::answer(const std::shared_ptr<Request>& request)
{
    if (!handoff_.wait(request->pending) || !request->answered)
        return std::nullopt;
    return request->path;
}

bool DialogRequests::eventFilter(QObject* watched, QEvent* event)
{
    // The first window other than the player's to be exposed is the dialog;
    // it is painted once this event has been handled.
    if (event->type() == QEvent::Expose && dialogOnScreen_ && watched != window_.windowHandle()) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window != nullptr && window->isExposed())
            QMetaObject::invokeMethod(this, &DialogRequests::onScreenNow, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void DialogRequests::onScreenNow()
{
    if (dialogOnScreen_)
        handoff_.complete(std::exchange(dialogOnScreen_, nullptr));
}

QString DialogRequests::choose()
{
    if (chooser_)
        return chooser_(&window_);
    return chooseVideoFile(&window_);
}
