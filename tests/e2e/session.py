"""One run of the program in an X session of its own, and what the cases
wait for and check in it: its window and file dialog, the file chosen in
the dialog, the progress line and the playback, its end, and that it printed
nothing and kept nothing."""

import contextlib
import os
import subprocess
import sys
import time

from checks import Failure, check, wait_until
from display import Display
from pictures import BRIGHT
from processes import end_all
from program import DIALOG_TITLE, ShellStarted

# How long a program may take to end once it should, before a case calls it
# stuck. The cases run beside builds and other tests on two cores, so this
# is several seconds; the hangs they guard against last 15 s or for ever.
EXIT_DEADLINE = 5.0


class Session(Display):
    """An X server of the given screen size with openbox on it, and one run
    of `program` (a program.Program) with an empty home, under Qt's platform
    theme `theme` (none by default: Qt's own file dialog, not a desktop's).
    Used as a context manager: on leaving, everything it started is ended;
    on a normal leave it also checks that the program printed nothing and
    left its home empty."""

    def __init__(self, program, screen=(1920, 1080), keys="", theme="", cwd=None):
        super().__init__(screen, keys)
        self.program = program
        self.theme = theme
        self.cwd = cwd  # where the program starts (and its dialog opens); its home by default
        self.process = None  # the running program, once started

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, kind, value, trace):
        try:
            if kind is None:
                self.check_quiet()
                self.check_home_untouched()
            else:
                self._show_logs()
        finally:
            self._stop()

    def _show_logs(self):
        for name in ("xvfb.log", "openbox.log", "stdout", "stderr"):
            path = os.path.join(self.dir, name)
            if os.path.exists(path) and os.path.getsize(path):
                with open(path, errors="replace") as f:
                    print(f"--- {name}:\n{f.read()}", file=sys.stderr)

    def _start(self):
        super()._start()
        self.home = home = os.path.join(self.dir, "home")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = dict(self.env, HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                   QT_QPA_PLATFORMTHEME=self.theme)
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_CONFIG_HOME"):
            env.pop(name, None)
        self.stdout = os.path.join(self.dir, "stdout")
        self.stderr = os.path.join(self.dir, "stderr")
        self.process = self.program.start(env, self.cwd or home, self.stdout, self.stderr, self.procs)

    def _stop(self):
        # The program first, then the window manager, then the X server;
        # then Wine's own processes, which outlive them; the files last.
        end_all(self.procs)
        self.program.end_wine()
        super()._stop()

    # --- using the program -----------------------------------------------

    def wait_dialog(self, other_than=()):
        """Waits for the file dialog, shown and holding the keyboard focus."""
        dialog = self.wait_window(DIALOG_TITLE, other_than=other_than)
        wait_until("the file dialog to take the focus",
                   lambda: self.x("xdotool", "getwindowfocus").strip() == str(dialog), 30)
        return dialog

    def choose(self, path):
        """Types `path` into the focused file dialog's name field and opens it."""
        self.type_and_enter(self.program.path_for(path))

    def close_front(self, window):
        """Closes what a person would close: a file dialog that has come back
        (the chosen file was refused), otherwise the window. Returns the
        moment just before."""
        dialogs = self.windows(DIALOG_TITLE)
        return self.close_window(dialogs[0] if dialogs else window)

    def close_completions(self, *known):
        """Closes the list of names that typing a path into the dialog opens:
        a window of the program's own besides the `known` ones, which comes up
        a moment after the typing, if at all."""
        def lists():
            found = self.x("xdotool", "search", "--onlyvisible", "--classname",
                           os.path.basename(self.program.path)).split()
            return [w for w in found if int(w) not in known]
        try:
            wait_until("a list of completions", lists, 2)
        except Failure:
            return
        self.x("xdotool", "key", "Escape")
        wait_until("the list of completions to close", lambda: not lists(), 10)

    # --- what the program does -------------------------------------------

    def holds_open(self, path):
        """Whether the program has `path` open."""
        fds = f"/proc/{self.process.pid}/fd"
        with contextlib.suppress(FileNotFoundError):
            return any(os.readlink(os.path.join(fds, fd)) == path for fd in os.listdir(fds))
        return False

    def wait_exit(self, what, within=EXIT_DEADLINE, since=None):
        """Waits for the program to end with status 0, at most `within`
        seconds from the moment `since` (time.monotonic(); now by default);
        returns the seconds from that moment to the end."""
        start = time.monotonic() if since is None else since
        try:
            status = self.process.wait(max(0, start + within - time.monotonic()))
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running {within} s after {what}") from None
        took = time.monotonic() - start
        check(status in (0, ShellStarted.UNKNOWN), f"the program ended with status {status} after {what}, not 0")
        return took

    def wait_loading(self, window):
        """Waits until the window shows the progress line (and nothing else):
        one short line of text at the top left."""
        def progress_line():
            x, y, width, height = self.ink_box(window)
            return x < 20 and y < 20 and height < 25 and 40 < width < 400
        wait_until("the progress line at the top left of the window", progress_line, 60)

    def wait_playing(self, window, timeout=120):
        """Waits until the window shows a bright text frame."""
        wait_until("a bright text frame", lambda: self.brightness(window) > BRIGHT, timeout)

    def check_home_untouched(self):
        """The program keeps no settings: its home stays empty."""
        left = [os.path.relpath(os.path.join(root, name), self.home)
                for root, dirs, files in os.walk(self.home) for name in dirs + files]
        check(not left, f"the program left files in its home: {left}")

    def check_quiet(self):
        for name, path in (("standard output", self.stdout), ("standard error", self.stderr)):
            with open(path, "rb") as f:
                text = self.program.own_output(f.read())
            check(not text, f"the program wrote to its {name}:\n{text.decode(errors='replace')}")
