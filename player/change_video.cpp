#include "player/change_video.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFontDatabase>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "player/file_dialog.h"
#include "player/opencv_video_source.h"
#include "player/replace_text.h"
#include "player/worker.h"

namespace {

constexpr int kFontPointSize = 8;
const QColor kBackground{0, 0, 0};
const QColor kForeground{255, 255, 255};
const QColor kSelection{165, 42, 42};  // X11 "brown"

}  // namespace

ChangeVideo::ChangeVideo(PathChooser chooser)
    : chooser(std::move(chooser)),
      handoff([this](std::function<void()> task) { post(std::move(task)); })
{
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
    // Anyone typing into the area makes the remembered text stale.
    connect(txt, &QPlainTextEdit::textChanged, this, [this] { shownIsCurrent = false; });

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
    worker = std::thread([this] { velbo(); });
    QApplication::exec();
    win = false;
    handoff.close();
    worker.join();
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
    OpenCvVideoSource source;
    runWorker(*this, source);
}

std::optional<std::string> ChangeVideo::selectPath()
{
    QString chosen;
    if (!whileOpen([this, &chosen] { chosen = chooseFile(); }))
        return std::nullopt;
    path = chosen.toStdString();
    return path;
}

bool ChangeVideo::showText(const std::string& text)
{
    return whileOpen([this, &text] { replaceText(text); });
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
    return handoff.waitFor(duration) && win;
}

void ChangeVideo::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        closed = true;
}

void ChangeVideo::replaceText(const std::string& text)
{
    if (!shownIsCurrent || text != shown) {
        ::replaceText(*txt, QString::fromStdString(text));
        shown = text;
        shownIsCurrent = true;
    }
    if (shownObserver)
        shownObserver(text);
}

QString ChangeVideo::chooseFile()
{
    if (chooser)
        return chooser(this);
    return chooseVideoFile(this);
}
