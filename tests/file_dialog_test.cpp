// The file dialog as the player shows it: Qt's own dialog, on the offscreen
// platform, run through the same function as in the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#ifdef __linux__
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QTimer>

#include "tests/support/clip_maker.h"
#include "window/file_dialog.h"
#include "window/name_only_icon_provider.h"

namespace {

std::string freshFolder(const std::string& name)
{
    const std::string folder = scratchPath(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs chooseVideoFile() and, once the dialog is up, calls `drive` on it
// every few milliseconds from within the dialog's own loop until it returns
// true; by then it must have accepted or rejected the dialog. A dialog that
// is still open after a generous limit is rejected, so that a broken case
// fails instead of hanging.
QString runDialog(const std::function<bool(QFileDialog&)>& drive)
{
    constexpr int kLimitMs = 30000;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (done || !dialog)
            return;
        done = drive(*dialog);
        if (!done && clock.elapsed() > kLimitMs) {
            ADD_FAILURE() << "the dialog was still open after " << kLimitMs << " ms";
            done = true;
            dialog->reject();
        }
    });
    poller.start(5);
    return chooseVideoFile(nullptr);
}

TEST(FileDialog, ChoosesOneExistingFileOrNothing)
{
    const std::string folder = freshFolder("dialog-choice");
    const QString clip = QString::fromStdString(folder + "/片 段.mp4");
    std::ofstream(clip.toStdString()) << "not a video\n";

    const struct {
        const char* what;
        std::function<void(QFileDialog&)> answer;
        bool chosen;
    } cases[] = {
        // QFileDialog's own accept() is protected; QDialog's reaches it.
        {.what = "a chosen file",
         .answer =
             [&](QFileDialog& d) {
                 d.selectFile(clip);
                 static_cast<QDialog&>(d).accept();
             },
         .chosen = true},
        {.what = "a cancelled dialog", .answer = [](QFileDialog& d) { d.reject(); }, .chosen = false},
    };
    for (const auto& c : cases) {
        const QString returned = runDialog([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "请选择视频文件");
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.nameFilters().join("; ").toStdString(), "All Files (*)")
                << "Qt's entry for no filter";
            c.answer(dialog);
            return true;
        });
        // The same file, whichever separators the platform writes.
        if (c.chosen)
            EXPECT_EQ(QFileInfo(returned), QFileInfo(clip)) << c.what << ": " << returned.toStdString();
        else
            EXPECT_EQ(returned.toStdString(), "") << c.what;
    }
}

// The names listed under `folder` in the dialog's model.
std::set<std::string> listedNames(const QFileSystemModel& model, const QString& folder)
{
    std::set<std::string> names;
    const QModelIndex parent = model.index(folder);
    for (int row = 0; row < model.rowCount(parent); ++row)
        names.insert(model.index(row, 0, parent).data().toString().toStdString());
    return names;
}

// Each time anything in a folder changes, the dialog's model lists the whole
// folder again and asks for the type and icon of every file in it. Looking an
// icon up in the icon theme can cost hundreds of stat() calls (a name that
// the theme lacks is looked for on disk afresh every time), so the theme must
// be asked about each type once, not about each file on each change.
TEST(FileDialog, AsksTheIconThemeOncePerTypeWhileFilesComeAndGo)
{
    const std::string folder = freshFolder("dialog-churn");
    const std::vector<std::string> names = {"notes.txt", "clip.mp4", "part.c",
                                            "tmpfile",   "more.txt", "other.c"};
    for (const std::string& name : names)
        std::ofstream(folder + "/" + name) << "some text\n";
    constexpr int kChanges = 20;

    std::vector<std::string> lookups;
    NameOnlyIconProvider icons([&](const QString& iconName) {
        lookups.push_back(iconName.toStdString());
        return QIcon::fromTheme(iconName);
    });
    const QString where = QString::fromStdString(folder);
    std::set<std::string> expected(names.begin(), names.end());
    int changes = -1;  // until the folder is listed
    size_t lookupsWhenListed = 0;
    std::string changing;
    runDialog([&](QFileDialog& dialog) {
        const auto* model = dialog.findChild<QFileSystemModel*>();
        // The player's provider, with its theme lookups counted, in place of
        // the one the dialog came with.
        if (dialog.iconProvider() != &icons) {
            dialog.setIconProvider(&icons);
            dialog.setDirectory(where);
            return false;
        }
        if (listedNames(*model, where) != expected)
            return false;
        // The change before has been listed: make the next one, a file made
        // or the one made before removed.
        if (++changes == 0)
            lookupsWhenListed = lookups.size();
        if (changes == kChanges) {
            dialog.reject();
            return true;
        }
        if (changing.empty()) {
            changing = "cc" + std::to_string(changes) + ".s";
            std::ofstream(folder + "/" + changing) << "\n";
            expected.insert(changing);
        } else {
            std::filesystem::remove(folder + "/" + changing);
            expected.erase(changing);
            changing.clear();
        }
        return false;
    });

    ASSERT_EQ(changes, kChanges) << "changes that the dialog listed";
    // Only the files made meanwhile bring a type not seen before (assembler
    // source), asked by its own icon name and its generic one.
    const auto listed = lookups.begin() + static_cast<std::ptrdiff_t>(lookupsWhenListed);
    EXPECT_LE(lookups.end() - listed, 2) << "icon theme lookups over " << kChanges << " changes, of "
                                         << testing::PrintToString(std::set(listed, lookups.end()));
}

// File leases, which make an open wait, are Linux's.
#ifdef __linux__

using namespace std::chrono_literals;

// A regular file that nobody can open while this object holds a write lease
// on it: open() elsewhere, even in this process, waits until the lease is
// given up (or until the kernel's lease-break time, 45 s by default, has
// passed), as a read of /proc/kmsg or of a file on a hung mount waits. The
// holder sees that someone has tried.
class BlockingFile {
public:
    explicit BlockingFile(std::string path) : path(std::move(path))
    {
        std::ofstream(this->path) << "not a video\n";
        // The kernel signals the holder when an open has to wait; the test
        // looks for itself instead.
        std::signal(SIGIO, SIG_IGN);
        fd = ::open(this->path.c_str(), O_RDONLY);
        if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
            throw std::runtime_error("cannot take a write lease on " + this->path);
    }
    ~BlockingFile() { ::close(fd); }
    BlockingFile(const BlockingFile&) = delete;
    BlockingFile& operator=(const BlockingFile&) = delete;

    bool openTried() const { return ::fcntl(fd, F_GETLEASE) != F_WRLCK; }
    void letOpensThrough() { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

    const std::string path;

private:
    int fd = -1;
};

// Watches blocking files from its own thread. When someone tries to open
// one, it notes the file and lets the open through, so that a dialog stuck
// in open() goes on and the test fails instead of hanging.
class OpenWatch {
public:
    explicit OpenWatch(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            files.push_back(std::make_unique<BlockingFile>(path));
        watcher = std::thread([this] {
            std::vector<bool> seen(files.size());
            while (!stop) {
                for (size_t i = 0; i < files.size(); ++i) {
                    if (!seen[i] && files[i]->openTried()) {
                        seen[i] = true;
                        files[i]->letOpensThrough();
                        std::lock_guard lock(mutex);
                        tried.push_back(std::filesystem::path(files[i]->path).filename().string());
                    }
                }
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    ~OpenWatch()
    {
        stop = true;
        watcher.join();
    }

    /// Names of the files that someone has tried to open.
    std::vector<std::string> opened()
    {
        std::lock_guard lock(mutex);
        return tried;
    }

private:
    std::vector<std::unique_ptr<BlockingFile>> files;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::string> tried;
    std::thread watcher;
};

// Qt's own dialog asks the type and icon of every file it lists, on the UI
// thread, and left to itself Qt looks into a regular file whose name does
// not settle its type: one without an extension, or with an extension that
// several types share. Such a file that cannot be opened must not stop the
// dialog: names alone decide.
TEST(FileDialog, ListsAFolderWithoutOpeningItsFiles)
{
    const std::string folder = freshFolder("dialog-blocking");
    const std::vector<std::string> names = {
        "clip",      // no extension
        "movie.ts",  // MPEG transport stream or Qt translation source
    };
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(folder + "/" + name);
    OpenWatch watch(paths);

    bool listed = false;
    runDialog([&](QFileDialog& dialog) {
        const auto* model = dialog.findChild<QFileSystemModel*>();
        if (dialog.directory() != QDir(QString::fromStdString(folder))) {
            dialog.setDirectory(QString::fromStdString(folder));
            return false;
        }
        // The type shown for a file is there once the dialog has asked for
        // its type and icon.
        listed = true;
        for (const std::string& path : paths)
            listed = listed && !model->type(model->index(QString::fromStdString(path))).isEmpty();
        if (listed)
            dialog.reject();
        return listed;
    });

    EXPECT_TRUE(listed);
    EXPECT_EQ(watch.opened(), std::vector<std::string>()) << "files that the dialog opened";
}

#endif  // __linux__

}  // namespace
