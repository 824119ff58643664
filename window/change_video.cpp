// The player's window: its widgets, the hand-off of the worker's calls to the
// UI thread, loading the video module, and the bounded end after a close.

#include "window/change_video.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFontDatabase>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>
#include <exception>
#include <future>

#include "window/file_dialog.h"
#include "window/load_video_module.h"
#include "window/replace_text.h"
#include "worker/worker.h"

namespace {

constexpr int kFontPointSize = 8;
const QColor kBackground{0, 0, 0};
const QColor kForeground{255, 255, 255};
const QColor kSelection{165, 42, 42};  // X11 "brown"
// A file dialog that Qt does not draw itself (a platform's own) never shows
// as a Qt window; it counts as on screen this long after it was asked for.
constexpr std::chrono::milliseconds kOwnDialogShown{300};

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

const ChangeVideo::WorkerDeadline ChangeVideo::kProgramWorkerDeadline{std::chrono::milliseconds(500),
                                                                      endWithoutTheWorker};
ChangeVideo::WorkerDeadline ChangeVideo::workerDeadline = ChangeVideo::kProgramWorkerDeadline;

ChangeVideo::ChangeVideo(PathChooser chooser, SourceMaker makeSource)
    : chooser(std::move(chooser)), makeSource(std::move(makeSource)), pace(kPlaybackPace),
      handoff([this](std::function<void()> task) { post(std::move(task)); })
{
    if (!this->makeSource)
        this->makeSource = [module = videoModulePath()] { return newModuleVideoSource(module); };

    // Every frame is character art whose cells assume a fixed advance, so the
    // font is the system's fixed-width one at 8 points.
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kFontPointSize);

    txt = new QPlainTextEdit(this);
    txt->setFrameShape(QFrame::NoFrame);
    txt->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = txt->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, kBackground);
        colours.setColor(group, QPalette::Window, kBackground);
        colours.setColor(group, QPalette::Text, kForeground);
        colours.setColor(group, QPalette::Highlight, kSelection);
        colours.setColor(group, QPalette::HighlightedText, kForeground);
    }
    txt->setPalette(colours);
    txt->setFont(font);
    // Whatever a person does to the area, it may no longer be as the worker
    // left it.
    connect(txt, &QPlainTextEdit::textChanged, this, &ChangeVideo::areaTouched);
    connect(txt, &QPlainTextEdit::selectionChanged, this, &ChangeVideo::areaTouched);
    connect(txt, &QPlainTextEdit::cursorPositionChanged, this, &ChangeVideo::areaTouched);
    connect(txt->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ChangeVideo::areaTouched);
    connect(txt->verticalScrollBar(), &QScrollBar::valueChanged, this, &ChangeVideo::areaTouched);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(txt);

    win = true;

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screen_width = screen->size().width();
        screen_height = screen->size().height();
    }
    setFixedSize(width, height);  // also forbids resizing
    // Windows would still give the window a sizing border (that does
    // nothing); a fixed-size window there has the thin border of a dialog.
    // Other platforms ignore the hint.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    move(centredOrigin(screen_width, screen_height));
    setWindowTitle(QStringLiteral("ZUX"));
}

ChangeVideo::~ChangeVideo()
{
    // Normally run() has stopped the worker; this covers a window that is
    // destroyed without its loop having run to the end.
    win = false;
    handoff.close();
    if (worker.joinable())
        worker.join();
}

void ChangeVideo::run()
{
    show();
    std::promise<void> ended;
    const std::future<void> workerEnded = ended.get_future();
    worker = std::thread([this, ended = std::move(ended)]() mutable {
        velbo();
        ended.set_value();
    });
    QApplication::exec();
    win = false;
    untouched = false;
    handoff.close();
    // Every wait of the worker's has been released; all that can hold it now
    // is a call into the video source.
    if (workerEnded.wait_for(workerDeadline.grace) != std::future_status::ready) {
        workerDeadline.whenMissed();
        std::_Exit(0);
    }
    worker.join();
    reportRepeats();
    // A program that cannot read videos is a broken install: like any other
    // failure to start, it is the toolkit's fatal message.
    if (!failure.empty())
        qFatal("%s", failure.c_str());
}

QPoint ChangeVideo::centredOrigin(int screenWidth, int screenHeight)
{
    // Integer division truncates toward zero, as the placement needs for
    // screens smaller than the window.
    return {(screenWidth - width) / 2, (screenHeight - height) / 2};
}

void ChangeVideo::post(std::function<void()> task)
{
    // The event is made before the task is queued, so that whoever takes the
    // task under the lock also sees the event complete.
    auto* wake = new QEvent(QEvent::User);
    {
        std::lock_guard lock(tasksMutex);
        tasks.push_back(std::move(task));
    }
    QCoreApplication::postEvent(this, wake);
}

void ChangeVideo::customEvent(QEvent*)
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(tasksMutex);
            if (tasks.empty())
                return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
    }
}

void ChangeVideo::velbo()
{
    // Making the source takes a moment: the video module loads, and the
    // libraries that it brings set themselves up, all the while holding the
    // dynamic loader, which the UI thread may need too (Qt loading a plugin,
    // say). So the dialog is asked for first, and the making starts once the
    // dialog is on screen; the user chooses while it goes on.
    firstChoice = askForPath();
    if (!handoff.wait(firstChoice->onScreen))
        return;  // the loop has ended
    std::unique_ptr<VideoSource> source;
    try {
        source = makeSource();
    } catch (const std::exception& error) {
        failure = error.what();
        requestQuit();
        return;
    }
    runWorker(*this, *source, pace);
}

std::shared_ptr<ChangeVideo::PathChoice> ChangeVideo::askForPath()
{
    // The task owns the answer: the worker may have ended by the time it runs.
    auto choice = std::make_shared<PathChoice>();
    choice->onScreen = handoff.expect();
    choice->pending = handoff.start([this, choice] {
        if (!closed) {
            dialogOnScreen = choice->onScreen;
            qApp->installEventFilter(this);
            QTimer::singleShot(kOwnDialogShown, this, &ChangeVideo::dialogOnScreenNow);
            choice->path = chooseFile();
            choice->answered = true;
            qApp->removeEventFilter(this);
        }
        // Or never on screen at all.
        dialogOnScreen = nullptr;
        handoff.complete(choice->onScreen);
    });
    return choice;
}

bool ChangeVideo::eventFilter(QObject* watched, QEvent* event)
{
    // The first window other than this one to be exposed is the dialog; it
    // is painted once this event has been handled.
    if (event->type() == QEvent::Expose && dialogOnScreen && watched != windowHandle()) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window != nullptr && window->isExposed())
            QMetaObject::invokeMethod(this, &ChangeVideo::dialogOnScreenNow, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ChangeVideo::dialogOnScreenNow()
{
    if (dialogOnScreen)
        handoff.complete(std::exchange(dialogOnScreen, nullptr));
}

std::optional<std::string> ChangeVideo::selectPath()
{
    const std::shared_ptr<PathChoice> choice = firstChoice ? std::exchange(firstChoice, {}) : askForPath();
    if (!handoff.wait(choice->pending) || !choice->answered)
        return std::nullopt;
    path = choice->path.toStdString();
    return path;
}

bool ChangeVideo::showText(const std::string& text)
{
    // The area holds this very text, as the worker left it: showing it again
    // would change nothing on screen, so the worker need not stop for the UI
    // thread. Should a person touch the area meanwhile, the text is "shown"
    // before that touch, just as if the UI thread had been quicker.
    if (untouched && text == lastShown) {
        if (shownObserver)
            repeats.push_back(Clock::now());
        return true;
    }
    const bool shown = whileOpen([this, &text] {
        reportRepeats();
        replaceText(*txt, QString::fromStdString(text));
        // After the replacement, whose own changes to the area clear it.
        untouched = true;
        if (shownObserver)
            shownObserver(text, Clock::now());
    });
    if (shown)
        lastShown = text;
    return shown;
}

bool ChangeVideo::whileOpen(const std::function<void()>& action)
{
    bool done = false;
    const bool ran = handoff.run([this, &action, &done] {
        if (closed)
            return;
        action();
        done = true;
    });
    return ran && done;
}

void ChangeVideo::requestQuit()
{
    // Ends the loop without closing the window; posted, so it is safe from
    // any thread and wakes a loop that has nothing else to do.
    post([] { QCoreApplication::exit(0); });
}

bool ChangeVideo::running() const
{
    return win;
}

bool ChangeVideo::pause(std::chrono::nanoseconds duration)
{
    // Repeats are told before a pause at the latest: during playback the next
    // change may be long in coming. (Only an observer makes them.)
    if (!repeats.empty())
        handoff.run([this] { reportRepeats(); });
    return handoff.waitFor(duration) && win;
}

void ChangeVideo::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        closed = true;
        // The worker's next text comes to the UI thread and learns of it.
        untouched = false;
    }
}

void ChangeVideo::reportRepeats()
{
    if (shownObserver) {
        for (const Clock::time_point at : repeats)
            shownObserver(lastShown, at);
    }
    repeats.clear();
}

QString ChangeVideo::chooseFile()
{
    if (chooser)
        return chooser(this);
    return chooseVideoFile(this);
}
