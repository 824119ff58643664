// The video module: loaded only once the dialog is on screen, a source made
// from it reads a clip, and one that cannot load is reported in one line.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QWindow>
#include <opencv2/core/mat.hpp>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "tests/support/clip_maker.h"
#include "tests/support/worker_deadline.h"
#include "textframe/frame_to_text.h"
#include "window/change_video.h"
#include "window/load_video_module.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Whether the video module is in this process. The maps file lists a library
// as soon as the loader has mapped it, before the libraries that it brings
// have set themselves up, and reading it takes none of the loader's locks.
bool moduleLoaded()
{
    const QString name = QFileInfo(QStringLiteral(VELBO_VIDEO_MODULE)).fileName();
#ifdef _WIN32
    return GetModuleHandleW(reinterpret_cast<const wchar_t*>(name.utf16())) != nullptr;
#else
    const QByteArray ending = '/' + QFile::encodeName(name);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (QByteArray::fromStdString(line).endsWith(ending))
            return true;
    }
    return false;
#endif
}

// Runs the event loop until `done` says so or `limit` has passed; returns
// whether it said so.
bool processEventsUntil(const std::function<bool()>& done, Clock::duration limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Calls `then` when the window it watches is first exposed, while the event
// is being handled: before anything queued in answer to it has run.
class FirstExposure final : public QObject {
public:
    explicit FirstExposure(std::function<void()> then) : then(std::move(then)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = qobject_cast<QWindow*>(watched);
        if (then && event->type() == QEvent::Expose && window != nullptr && window->isExposed())
            std::exchange(then, {})();
        return false;
    }

private:
    std::function<void()> then;
};

// The worker loads the video module only once the first file dialog is on
// screen: while the module's libraries set themselves up, the dynamic loader
// is theirs, and the UI thread needs it too to bring the dialog up. The
// module is not yet in the process when the dialog is first exposed, and it
// comes while the dialog is up. (First in this file: the other tests load
// the module into the process for good.)
TEST(VideoModule, LoadsOnlyOnceTheFileDialogIsOnScreen)
{
    if (moduleLoaded())
        GTEST_SKIP() << "the video module is in this process already";
    int argc = 1;
    char program[] = "video_module_test";
    char* argv[] = {program, nullptr};
    QApplication app(argc, argv);
    failWhenTheWorkerOutlivesTheWindow();

    std::optional<bool> loadedWhenExposed;
    Clock::duration untilExposed{};
    bool loadedWhileUp = false;
    ChangeVideo window(
        [&](QWidget* parent) {
            const Clock::time_point asked = Clock::now();
            // A window of its own, as the file dialog is.
            QDialog dialog(parent);
            dialog.winId();
            FirstExposure exposure([&] {
                loadedWhenExposed = moduleLoaded();
                untilExposed = Clock::now() - asked;
            });
            dialog.windowHandle()->installEventFilter(&exposure);
            dialog.show();
            if (processEventsUntil([&] { return loadedWhenExposed.has_value(); }, 30s))
                loadedWhileUp = processEventsUntil(moduleLoaded, 30s);
            return QString();  // cancelled: the program ends
        },
        [] { return newModuleVideoSource(QStringLiteral(VELBO_VIDEO_MODULE)); });
    window.run();

    ASSERT_TRUE(loadedWhenExposed.has_value()) << "the dialog was never exposed";
    // A dialog that Qt does not draw is taken to be on screen 300 ms after it
    // was asked for; one exposed later than that may rightly find the module
    // loading already.
    if (untilExposed > 250ms)
        GTEST_SKIP() << "the dialog took " << std::chrono::duration<double>(untilExposed).count()
                     << " s to be exposed: too late to tell";
    EXPECT_FALSE(*loadedWhenExposed) << "the module was loaded before the dialog was on screen";
    EXPECT_TRUE(loadedWhileUp) << "the module was not loaded while the dialog was up";
}

// The video module built beside the program loads, and the source made
// through its factory opens and reads a clip like the linked-in one.
TEST(VideoModule, MakesASourceThatReadsAClip)
{
    const std::string clip = writeClip("module.avi", 5, {64, 48}, [](int i) {
        return flatFrame({64, 48}, static_cast<unsigned char>(40 * i));
    });
    const std::unique_ptr<VideoSource> source = newModuleVideoSource(QStringLiteral(VELBO_VIDEO_MODULE));
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->open(clip));
    EXPECT_EQ(source->frameCount(), 5);
    std::string text;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(source->read(text)) << "frame " << i;
        // 92 cells across a 64 x 48 frame: 69 rows.
        EXPECT_EQ(text.size(), 69u * kTextRowLength);
    }
    EXPECT_FALSE(source->read(text)) << "past the end";
    EXPECT_FALSE(source->open(scratchPath("no-such-clip.avi")));

    // A second source from the module, already loaded.
    EXPECT_NE(newModuleVideoSource(QStringLiteral(VELBO_VIDEO_MODULE)), nullptr);
}

// A module that cannot be loaded is reported in one line that names it and
// says why.
TEST(VideoModule, ModuleThatCannotBeLoadedIsReportedInOneLine)
{
    const std::string notALibrary = scratchPath("not-a-library.so");
    std::ofstream(notALibrary) << "not a library\n";
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {.what = "missing", .path = scratchPath("nowhere/velbo_video.so")},
        {.what = "not a library", .path = notALibrary},
        {.what = "a library without the module's functions", .path = VELBO_NOT_A_VIDEO_MODULE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromStdString(c.path);
        try {
            newModuleVideoSource(path);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            const std::string start =
                "cannot load its video module " + QDir::toNativeSeparators(path).toStdString() + ": ";
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            EXPECT_GT(message.size(), start.size()) << "a reason follows";
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

}  // namespace
