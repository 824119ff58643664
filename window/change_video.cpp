// The player's window: its widgets, its life from the first dialog to the
// end of the worker, and the display calls that the worker makes.

#include "window/change_video.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>

#include "window/frames_font.h"
#include "window/load_video_module.h"
#include "worker/worker.h"

namespace {

constexpr int kFontPointSize = 8;
// A 16:9 clip's text frames have 51 rows (92 cells across), which must all
// show in the window's text area, below its top margin.
constexpr int kRowsToFit = 51;
const QColor kBackground{0, 0, 0};
const QColor kForeground{255, 255, 255};
const QColor kSelection{165, 42, 42};  // X11 "brown"

// The player's text area: white on black, no frame, no wrapping, no scroll
// bars.
QPlainTextEdit* newTextArea(QWidget* parent)
{
    auto* area = new QPlainTextEdit(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = area->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, kBackground);
        colours.setColor(group, QPalette::Window, kBackground);
        colours.setColor(group, QPalette::Text, kForeground);
        colours.setColor(group, QPalette::Highlight, kSelection);
        colours.setColor(group, QPalette::HighlightedText, kForeground);
    }
    area->setPalette(colours);
    return area;
}

}  // namespace

ChangeVideo::ChangeVideo(PathChooser chooser, SourceMaker makeSource)
    : makeSource(std::move(makeSource)),
      work([](PlayerDisplay& display, VideoSource& source) { runWorker(display, source); }),
      handoff([this](std::function<void()> task) { tasks.post(std::move(task)); })
{
    if (!this->makeSource)
        this->makeSource = [module = videoModulePath()] { return newModuleVideoSource(module); };

    // Every frame is character art whose cells assume a fixed advance, so the
    // font is a fixed-width one at 8 points, with lines short enough for the
    // rows of a 16:9 clip.
    txt = newTextArea(this);
    font = framesFont(kFontPointSize, kRowsToFit, height - txt->document()->documentMargin());
    txt->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(txt);
    feed = std::make_unique<TextAreaFeed>(*txt, handoff);
    dialogs = std::make_unique<DialogRequests>(*this, handoff, std::move(chooser));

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
    setWindowTitle(QString::fromUtf8(kWindowTitle));
}

ChangeVideo::~ChangeVideo()
{
    // Normally run() has stopped the worker; this covers a window that is
    // destroyed without its loop having run to the end.
    win = false;
    handoff.close();
}

void ChangeVideo::run()
{
    show();
    worker.start([this] { velbo(); });
    QApplication::exec();
    win = false;
    feed->windowClosed();
    handoff.close();
    // Every wait of the worker's has been released; all that can hold it now
    // is a call into the video source.
    worker.finish();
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

void ChangeVideo::velbo()
{
    // Making the source takes a moment: the video module loads, and the
    // libraries that it brings set themselves up, all the while holding the
    // dynamic loader, which the UI thread may need too (Qt loading a plugin,
    // say). So the dialog is asked for first, and the making starts once the
    // dialog is on screen; the user chooses while it goes on.
    firstDialog = dialogs->ask();
    if (!dialogs->waitUntilOnScreen(firstDialog))
        return;  // the loop has ended
    std::unique_ptr<VideoSource> source;
    try {
        source = makeSource();
    } catch (const std::exception& error) {
        failure = error.what();
        requestQuit();
        return;
    }
    work(*this, *source);
}

std::optional<std::string> ChangeVideo::selectPath()
{
    const auto request = firstDialog ? std::exchange(firstDialog, nullptr) : dialogs->ask();
    const std::optional<QString> answer = dialogs->answer(request);
    if (!answer)
        return std::nullopt;
    path = answer->toStdString();
    return path;
}

bool ChangeVideo::showText(const std::string& text)
{
    return feed->show(text);
}

void ChangeVideo::requestQuit()
{
    // Ends the loop without closing the window; queued, so it is safe from
    // any thread and wakes a loop that has nothing else to do.
    tasks.post([] { QCoreApplication::exit(0); });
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
    if (event->isAccepted()) {
        feed->windowClosed();
        dialogs->windowClosed();
    }
}
