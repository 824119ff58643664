// startup-probe TITLE PROGRAM [ARGS...]: starts PROGRAM on the X display
// named by $DISPLAY, waits until a top-level window whose title is TITLE is
// viewable (mapped, and its window manager frame too), then ends the program
// (SIGTERM) and prints one line of key=value figures:
//   mapped_seconds        from just before the program was started to then
//   main_thread_cpu_seconds  processor time of the program's first thread
//   process_cpu_seconds   processor time of all its threads
//   run_queue_seconds     time its threads spent ready but waiting for a
//                         processor (how much other work on the machine got
//                         in the way)
// The processor figures are read from /proc/PID/task/*/schedstat at the
// moment the window became viewable. Exits 1, with a message on stderr, when
// no such window is viewable within 60 s.
//
// Linux and X11 only: it watches the X server's own notifications, so the
// time is exact to the event, not to a polling interval.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGiveUp = std::chrono::seconds(60);

// Windows come and go while we look at them; a request about one that has
// gone is not an error here.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

std::string title(Display* display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &items,
                           &remaining, &data) == Success &&
        data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr)
        XFree(data);
    return text;
}

bool viewableWithTitle(Display* display, Window window, const std::string& wanted)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    return attributes.map_state == IsViewable && title(display, window) == wanted;
}

struct SchedStat {
    double mainThreadCpu = 0;
    double processCpu = 0;
    double runQueue = 0;
};

// Field 1 of schedstat is the time on a processor, field 2 the time spent
// waiting for one, both in nanoseconds.
SchedStat readSchedStat(pid_t pid)
{
    SchedStat stat;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (dir == nullptr)
        return stat;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(taskDir + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        double waiting = 0;
        if (!(in >> onCpu >> waiting))
            continue;
        stat.processCpu += onCpu / 1e9;
        stat.runQueue += waiting / 1e9;
        if (std::to_string(pid) == entry->d_name)
            stat.mainThreadCpu = onCpu / 1e9;
    }
    closedir(dir);
    return stat;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup-probe TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string wanted = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup-probe: cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreError);
    const Window root = DefaultRootWindow(display);
    // New top-level windows, and the maps of window-manager frames.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "startup-probe: cannot start %s\n", argv[2]);
        return 2;
    }

    std::vector<Window> candidates;
    bool found = false;
    SchedStat stat;
    Clock::time_point mappedAt;
    while (!found && Clock::now() - start < kGiveUp) {
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            const Window window = event.xcreatewindow.window;
            // Its own map and title changes from now on; it may have been
            // mapped and titled already, hence the check below.
            XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
            candidates.push_back(window);
        } else if (event.type == DestroyNotify) {
            std::erase(candidates, event.xdestroywindow.window);
        } else if (event.type != MapNotify && event.type != PropertyNotify && event.type != ReparentNotify) {
            continue;
        }
        for (const Window window : candidates) {
            if (viewableWithTitle(display, window, wanted)) {
                mappedAt = Clock::now();
                stat = readSchedStat(pid);
                found = true;
                break;
            }
        }
    }

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(display);
    if (!found) {
        std::fprintf(stderr, "startup-probe: no viewable window titled \"%s\" within %lld s\n",
                     wanted.c_str(), static_cast<long long>(kGiveUp.count()));
        return 1;
    }
    std::printf("mapped_seconds=%.4f main_thread_cpu_seconds=%.4f process_cpu_seconds=%.4f "
                "run_queue_seconds=%.4f\n",
                std::chrono::duration<double>(mappedAt - start).count(), stat.mainThreadCpu, stat.processCpu,
                stat.runQueue);
    return 0;
}
