#pragma once

// The worker's file dialogs, shown on the UI thread.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "worker/ui_handoff.h"

class QWidget;

/// Shows the file dialogs that the worker asks for, on the UI thread, modal
/// over the window. The worker queues a dialog and goes on with other work;
/// it can wait until the dialog is on screen, and then for its answer.
class DialogRequests final : public QObject {
public:
    /// Asks the user for a file; returns an empty string when cancelled.
    using PathChooser = std::function<QString(QWidget* parent)>;

    struct Request;

    /// `chooser` replaces the program's file dialog (tests and benchmarks
    /// answer it themselves).
    DialogRequests(QWidget& window, UiHandoff& handoff, PathChooser chooser = {});

    /// Worker thread: queues a dialog and returns at once.
    std::shared_ptr<Request> ask();

    /// Worker thread: waits until the dialog is on screen (painted, or, when
    /// it is not a Qt window, a moment after it was asked for), or is over.
    /// False once the event loop has ended.
    bool waitUntilOnScreen(const std::shared_ptr<Request>& request);

    /// Worker thread: waits for the dialog's answer. Nothing when the window
    /// had closed and no dialog was shown, or the loop has ended.
    std::optional<QString> answer(const std::shared_ptr<Request>& request);

    /// UI thread: the window has closed; no further dialog is shown.
    void windowClosed() { closed_ = true; }

protected:
    /// Watches, while a dialog is up, for it to appear on screen.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // UI thread only.
    QString choose();
    void onScreenNow();

    QWidget& window_;
    UiHandoff& handoff_;
    PathChooser chooser_;
    bool closed_ = false;
    // To be completed when the dialog that is up appears on screen, if it
    // has not yet.
    UiHandoff::Pending dialogOnScreen_;
};
