// dialog-idle [velbo|plain]: what an idle file dialog costs while files come
// and go in the folder it lists. Makes a folder of 40 files and 3 folders,
// opens the player's file dialog (velbo, the default) or Qt's own with the
// same settings but Qt's icon provider (plain), goes to that folder, lets it
// settle, then for 3 s has another process make a file there and remove the
// one before every 20 ms, as a build writing temporary files does. Prints one
// line of key=value figures:
//   cpu_seconds        processor time of all the dialog's threads over the 3 s
//   ui_cpu_seconds     the same, of the UI thread alone
//   changes            files made (and as many removed) meanwhile
//   rows_inserted      rows the dialog's model added meanwhile (it lists most
//                      files before they are gone again; a dialog that cannot
//                      keep up lists fewer)
//   paints             paint events of the dialog's widgets meanwhile
// Linux only (the other process is forked). Exits 1 when the dialog never
// showed the folder.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include "bench/process_usage.h"
#include "window/file_dialog.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 1s;
constexpr auto kStretch = 3s;
constexpr auto kChurnPeriod = 20ms;

// A folder like a busy /tmp: files with extensions and without, a few
// folders.
std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dialog-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::filesystem::path folder = pattern;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        for (const std::string& name :
             {"notes" + n + ".txt", "clip" + n + ".mp4", "part" + n + ".c", "tmpfile" + n})
            std::ofstream(folder / name) << "some text\n";
    }
    for (const char* name : {"build", "cache", "sockets"})
        std::filesystem::create_directory(folder / name);
    return pattern;
}

// The other process: waits for a byte on `control`, then every period makes a
// file in `folder` and removes the one it made before, until a second byte
// comes; then tells how many files it made.
[[noreturn]] void churn(int control, int report, const std::string& folder)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    char byte = 0;
    if (read(control, &byte, 1) != 1)
        _exit(0);
    fcntl(control, F_SETFL, O_NONBLOCK);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    std::string previous;
    int made = 0;
    while (read(control, &byte, 1) != 1) {
        const std::string path = folder + "/" + QString::asprintf("cc%06d.s", made).toStdString();
        close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
        ++made;
        if (!previous.empty())
            unlink(previous.c_str());
        previous = path;
        next.tv_nsec += std::chrono::nanoseconds(kChurnPeriod).count();
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    if (!previous.empty())
        unlink(previous.c_str());
    if (write(report, &made, sizeof made) != sizeof made)
        _exit(1);
    _exit(0);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class PaintCounter : public QObject {
public:
    bool counting = false;
    long paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "velbo";
    if (mode != "velbo" && mode != "plain") {
        std::fprintf(stderr, "usage: %s [velbo|plain]\n", argv[0]);
        return 2;
    }
    const std::string folder = makeFolder();
    int control[2];
    int report[2];
    if (pipe(control) != 0 || pipe(report) != 0)
        return 1;
    const pid_t churner = fork();
    if (churner == 0) {
        close(control[1]);
        close(report[0]);
        churn(control[0], report[1], folder);
    }
    close(control[0]);
    close(report[1]);

    QApplication app(argc, argv);
    PaintCounter counter;
    app.installEventFilter(&counter);

    enum class Step { Open, Going, Settling, Measuring, Done } step = Step::Open;
    bool reached = false;
    long rowsInserted = 0;
    double cpuAtStart = 0;
    double uiCpuAtStart = 0;
    std::chrono::steady_clock::time_point since;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto now = std::chrono::steady_clock::now();
        auto* model = dialog->findChild<QFileSystemModel*>();
        switch (step) {
        case Step::Open:
            QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] {
                if (counter.counting)
                    ++rowsInserted;
            });
            dialog->setDirectory(QString::fromStdString(folder));
            step = Step::Going;
            since = now;
            break;
        case Step::Going:
            if (model->rowCount(model->index(QString::fromStdString(folder))) >= 43) {
                reached = true;
                step = Step::Settling;
                since = now;
            } else if (now - since > 30s) {
                dialog->reject();
            }
            break;
        case Step::Settling:
            if (now - since < kSettle)
                break;
            if (write(control[1], "s", 1) != 1)
                std::exit(1);
            counter.counting = true;
            cpuAtStart = cpuSeconds();
            uiCpuAtStart = threadCpuSeconds();
            step = Step::Measuring;
            since = now;
            break;
        case Step::Measuring:
            if (now - since < kStretch)
                break;
            {
                const double cpu = cpuSeconds() - cpuAtStart;
                const double uiCpu = threadCpuSeconds() - uiCpuAtStart;
                counter.counting = false;
                int changes = 0;
                if (write(control[1], "q", 1) != 1 ||
                    read(report[0], &changes, sizeof changes) != sizeof changes)
                    std::exit(1);
                std::printf("program=%s mode=%s platform=%s cpu_seconds=%.3f ui_cpu_seconds=%.3f changes=%d "
                            "rows_inserted=%ld paints=%ld\n",
                            argv[0], mode.c_str(), qPrintable(QGuiApplication::platformName()), cpu, uiCpu,
                            changes, rowsInserted, counter.paints);
            }
            step = Step::Done;
            dialog->reject();
            break;
        case Step::Done:
            break;
        }
    });
    driver.start(5);

    if (mode == "velbo")
        chooseVideoFile(nullptr);
    else
        chooseVideoFileWithQtIcons(nullptr);
    close(control[1]);
    waitpid(churner, nullptr, 0);
    std::filesystem::remove_all(folder);
    if (!reached) {
        std::fprintf(stderr, "dialog-idle: the dialog never listed %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
