// first-progress FILE [WAIT_SECONDS]: runs the real player window on the
// current Qt platform, with the video module it loads beside it, and answers
// its real file dialog with FILE once the dialog has been shown for
// WAIT_SECONDS (1 unless told), as a person would; closes the window at the
// first progress message and prints one line of key=value figures:
//   chosen_to_progress_seconds  file chosen -> first progress message shown
//   dialog_up_seconds           dialog shown -> file chosen
// One run a process: the module, once loaded, stays. Exits 1, with a message
// on stderr, when no progress message shows within a minute.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "window/change_video.h"
#include "worker/progress_message.h"
#include "worker/silence_video_libraries.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGiveUp = std::chrono::seconds(60);
constexpr auto kLookForTheDialog = std::chrono::milliseconds(5);

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: first-progress FILE [WAIT_SECONDS]\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const auto wait = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(argc > 2 ? std::atof(argv[2]) : 1.0));
    silenceVideoLibraries();
    QApplication app(argc, argv);
    ChangeVideo window;

    std::optional<Clock::time_point> dialogUp, chosen, progress;
    // The dialog is modal: it is found, and answered, from a timer that runs
    // in its own event loop.
    QTimer answer;
    answer.setInterval(kLookForTheDialog);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        if (!dialogUp)
            dialogUp = Clock::now();
        if (Clock::now() - *dialogUp < wait)
            return;
        answer.stop();
        // Typed into its file name field: selectFile() waits for the folder
        // to be listed.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        chosen = Clock::now();
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    answer.start();

    const QString prefix = QString::fromUtf8(kProgressPrefix.data(), kProgressPrefix.size());
    QObject::connect(window.textArea(), &QPlainTextEdit::textChanged, [&] {
        if (chosen && !progress && window.textArea()->toPlainText().startsWith(prefix)) {
            progress = Clock::now();
            QTimer::singleShot(0, &window, &QWidget::close);
        }
    });
    QTimer::singleShot(kGiveUp, &window, &QWidget::close);
    window.run();

    if (!progress) {
        std::fputs("first-progress: no progress message was shown\n", stderr);
        return 1;
    }
    std::printf("chosen_to_progress_seconds=%.4f dialog_up_seconds=%.4f\n", seconds(*progress - *chosen),
                seconds(*chosen - *dialogUp));
    return 0;
}
