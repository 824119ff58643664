#!/usr/bin/env python3
"""End-to-end tests of the real player, used as a person would use it.

Every case starts its own X server (Xvfb), a real window manager (openbox) and
one run of the program (some cases a few, one after another), drives it with
xdotool and wmctrl, looks at it with xwininfo, xprop and ImageMagick, and ends
all of it again, also on failure.

    velbo_e2e.py [--wine] VELBO CASE             run one case; exit status 1 on failure,
                                                 77 when it cannot run here (it says why)
    velbo_e2e.py [--wine] VELBO screenshots DIR  write the README's pictures into DIR

With --wine, VELBO is the Windows program, run by Wine in the prefix that
WINEPREFIX names (booted beforehand; the cases share it, so they run one at a
time). Wine shows Windows' own file dialog, which takes a path such as
Z:\\tmp\\clip.mp4 in its name field. VELBO may also be a shortcut (.lnk)
in that prefix, which Wine's shell then opens, as a click on it would.
"""

import contextlib
import ctypes
import fcntl
import os
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import shell_link  # noqa: E402
from checks import Failure, check  # noqa: E402

TITLE = "ZUX"
DIALOG_TITLE = "请选择视频文件"
CLIENT_SIZE = (1283, 721)
PACE = 0.125  # seconds per text frame
# How long a program may take to end once it should, before a case calls it
# stuck. The cases run beside builds and other tests on two cores, so this
# is several seconds; the hangs they guard against last 15 s or for ever.
EXIT_DEADLINE = 5.0

# Mean brightness (0..1) of the window: a black text frame shows at most a
# caret; a frame of '(' characters is around 0.09.
DARK = 0.005
BRIGHT = 0.03
MIDDLE = 0.015
# Pixels by which two screenshots of a dialog may differ and still show the
# same: the caret of its name field (1 x 16 pixels) may blink between them.
CARET_PIXELS = 40


# Set by --wine.
WINE = False

# The drawing that the Windows program's icon is made from.
ICON_SVG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "velbo.svg")


class Skip(Exception):
    """The case cannot be run here; the message says why."""


SKIPPED = 77  # the exit status that tells CTest a case was skipped


def wait_until(what, probe, timeout):
    """Polls `probe` until it returns something truthy; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"gave up after {timeout} s waiting for {what}")
        time.sleep(0.05)


def die_with_parent():
    """Run in each child before it starts: it gets SIGTERM when this script
    ends, even when the script is killed outright (a CTest timeout)."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def ffmpeg(path, source, frames, size="640x360"):
    """Encodes the first `frames` frames of the lavfi `source`, scaled to
    `size`, into an H.264 file at `path`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source,
         "-vf", f"scale={size.replace('x', ':')}:flags=neighbor", "-frames:v", str(frames),
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path],
        check=True, preexec_fn=die_with_parent)
    return path


# Modification time of the small files that the dialog lists, so that two
# listings of them look the same.
LISTED_MTIME = 1767268800  # 1 January 2026, 12:00 UTC


def small_files(folder, names):
    """Writes the same 12 bytes to each of `names` in `folder`, all with the
    same modification time; returns (name, path) pairs."""
    os.makedirs(folder, exist_ok=True)
    made = []
    for name in names:
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write("not a video\n")
        os.utime(path, (LISTED_MTIME, LISTED_MTIME))
        made.append((name, path))
    return made


def differing_pixels(picture, other):
    """How many pixels of two pictures of the same size differ by more than
    a fifth of the range (anti-aliasing noise aside)."""
    run = subprocess.run(["compare", "-metric", "AE", "-fuzz", "20%", picture, other, "null:"],
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    check(run.returncode in (0, 1), f"compare failed: {run.stderr}")
    return int(float(run.stderr.split()[0]))


class BlockingFiles:
    """Small regular files in `folder` that nobody can open while this object
    holds a write lease on each: an open() waits until the lease is given up
    (or the kernel's lease-break time, 45 s by default, has passed), as a read
    of /proc/kmsg or of a file on a hung mount waits. Used as a context
    manager; `opened()` names the files that someone has tried to open."""

    def __init__(self, folder, names):
        self.files = {name: os.open(path, os.O_RDONLY) for name, path in small_files(folder, names)}

    def __enter__(self):
        # The kernel signals the holder when an open has to wait; we look for
        # ourselves. A handler, not SIG_IGN, so that children start with the
        # default again.
        signal.signal(signal.SIGIO, lambda *_: None)
        for fd in self.files.values():
            fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_WRLCK)
        return self

    def __exit__(self, *_):
        for fd in self.files.values():
            os.close(fd)

    def opened(self):
        return sorted(name for name, fd in self.files.items()
                      if fcntl.fcntl(fd, fcntl.F_GETLEASE) != fcntl.F_WRLCK)

    def let_opens_through(self):
        for fd in self.files.values():
            fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_UNLCK)


def alternating_clip(path, frames, size="640x360"):
    """A clip whose frames 1-3 are black, 4-6 white, 7-9 black, ...: the
    player keeps frames 1, 4, 7, ... (frame 0 is only a probe), so its text
    frames alternate between all spaces and all '('."""
    colour = "if(mod(floor((N-1)/3),2),255,0)"
    return ffmpeg(path, f"color=black:s=16x16:r=24,format=yuv420p,"
                        f"geq=lum='{colour}':cb=128:cr=128", frames, size)


# The counting clip: each of its nearly black text frames shows a small block
# in the next of 16 x 4 places, so that a screenshot tells which text frame
# it shows. Drawn 80 x 40 (a place every 4 pixels, the block 2 x 2) and shown
# 640 x 360, as text frames of 92 cells (184 characters) by 51 rows. Every
# nearly black frame also shows two marks of the same size: one above the
# top left place, one below the bottom right place. Where the block lies
# between them gives its place, without knowing the font: a space may be
# narrower than the characters that the block is drawn with (as under Wine),
# but every mark and block is preceded in its rows by spaces only. All of it
# lies in the top two thirds of the text frame, which the window shows with
# any font, and right of the caret at the top left.
COUNT_COLUMNS, COUNT_ROWS = 16, 4
COUNT_PERIOD = 2 * COUNT_COLUMNS * COUNT_ROWS  # text frames, bright ones included
COUNT_DRAWN = (80, 40)
COUNT_LEFT, COUNT_TOP = 9, 7  # the top left place, drawn
COUNT_PITCH = 4  # drawn pixels from one place to the next
COUNT_MARKS = ((COUNT_LEFT, COUNT_TOP - 6),
               (COUNT_LEFT + COUNT_PITCH * (COUNT_COLUMNS - 1), COUNT_TOP + COUNT_PITCH * (COUNT_ROWS - 1) + 6))
# Left of this the window may show the text area's caret, never a mark.
CARET_MARGIN = 60


def counting_clip(path, frames):
    """A clip whose text frames alternate as those of `alternating_clip` do,
    the nearly black ones each with a block at the place of its number and
    the two marks."""
    k = "floor((N-1)/3)"  # the number of the text frame that frame N goes into
    place = f"floor({k}/2)"
    column = f"{COUNT_LEFT}+{COUNT_PITCH}*mod({place},{COUNT_COLUMNS})"
    row = f"{COUNT_TOP}+{COUNT_PITCH}*mod(floor({place}/{COUNT_COLUMNS}),{COUNT_ROWS})"

    def square(x, y):
        return f"between(X,{x},{x}+1)*between(Y,{y},{y}+1)"

    (ax, ay), (bx, by) = COUNT_MARKS
    lum = (f"st(0,{column});st(1,{row});"
           f"if(mod({k},2),255,255*max({square('ld(0)', 'ld(1)')},"
           f"max({square(ax, ay)},{square(bx, by)})))")
    width, height = COUNT_DRAWN
    return ffmpeg(path, f"color=black:s={width}x{height}:r=24,format=yuv420p,"
                        f"geq=lum='{lum}':cb=128:cr=128", frames, "640x360")


def row_pitch(picture):
    """The distance from one row of text to the next in a screenshot of a
    bright text frame: the starts of the inked stretches of its brightness
    down the window, averaged over all of them."""
    width, height = CLIENT_SIZE
    profile = subprocess.run(["convert", picture, "-colorspace", "Gray", "-scale", f"1x{height}!", "-depth", "8", "txt:-"],
                             capture_output=True, text=True, check=True).stdout
    inked = [int(m.group(2)) > 10 for m in re.finditer(r"^0,(\d+): \((\d+)", profile, re.M)]
    starts = [i for i, ink in enumerate(inked) if ink and (i == 0 or not inked[i - 1])]
    check(len(starts) >= 10, f"a bright text frame shows only {len(starts)} rows")
    return (starts[-1] - starts[0]) / (len(starts) - 1)


def ink_groups(picture, pitch):
    """The top left corners (x, y) of the groups of ink in a screenshot,
    from top to bottom, and the brightest of their pixels (0..255). Rows
    of ink less than two rows of text apart belong to one group; the
    caret's stripe at the left is left out."""
    width, height = CLIENT_SIZE
    pixels = subprocess.run(["convert", picture, "-colorspace", "Gray", "-depth", "8", "gray:-"],
                            capture_output=True, check=True).stdout
    check(len(pixels) == width * height, f"a screenshot of {len(pixels)} pixels")
    ink = re.compile(rb"[\x1a-\xff]")  # a tenth of full brightness, or more
    groups = []  # [first row, last row, leftmost ink, brightest]
    for y in range(height):
        row = pixels[y * width + CARET_MARGIN:(y + 1) * width]
        found = ink.search(row)
        if not found:
            continue
        x, brightest = found.start() + CARET_MARGIN, max(row)
        if groups and y - groups[-1][1] < 2 * pitch:
            groups[-1][1:] = [y, min(groups[-1][2], x), max(groups[-1][3], brightest)]
        else:
            groups.append([y, y, x, brightest])
    return [((x, top), brightest) for top, _, x, brightest in groups]


def counted(picture, pitch):
    """The number (modulo COUNT_PERIOD) of the counting clip's nearly black
    text frame in a screenshot."""
    groups = ink_groups(picture, pitch)
    check(len(groups) == 3 and all(brightest > 76 for _, brightest in groups),
          f"a nearly black text frame without its block and marks: {groups}")
    (first, _), (block, _), (last, _) = groups

    def place(axis):
        drawn = (COUNT_MARKS[0][axis] + (block[axis] - first[axis]) / (last[axis] - first[axis])
                 * (COUNT_MARKS[1][axis] - COUNT_MARKS[0][axis]))
        return round((drawn - (COUNT_LEFT, COUNT_TOP)[axis]) / COUNT_PITCH)

    column, line = place(0), place(1)
    check(0 <= column < COUNT_COLUMNS and 0 <= line < COUNT_ROWS,
          f"a block at {block} between marks at {first} and {last} is at no place of the counting clip")
    return 2 * (line * COUNT_COLUMNS + column)


def is_shortcut(path):
    return WINE and path.lower().endswith(".lnk")


class ShellStarted:
    """The Windows program that Wine's shell started from a shortcut, found
    among Wine's processes by its Windows path; used as the program's
    subprocess.Popen is. It is no child of this script, so its exit status
    cannot be read: once it has ended, poll() and wait() give UNKNOWN."""

    UNKNOWN = "unknown"

    def __init__(self, target, shell):
        def started():
            ended = shell.poll()
            check(ended in (None, 0), f"Wine's shell failed to open the shortcut: status {ended}")
            return self._find(target)
        self.pid = wait_until(f"Wine to start {target}", started, 60)

    @staticmethod
    def _find(target):
        prefix = f"WINEPREFIX={os.environ.get('WINEPREFIX', '')}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            with contextlib.suppress(OSError):
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().split(b"\0")[0].decode(errors="replace")
                with open(f"/proc/{pid}/environ", "rb") as f:
                    environment = f.read().split(b"\0")
                if command.lower() == target.lower() and prefix in environment:
                    return int(pid)
        return None

    def poll(self):
        return None if os.path.exists(f"/proc/{self.pid}") else self.UNKNOWN

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() > deadline:
                raise subprocess.TimeoutExpired(f"pid {self.pid}", timeout)
            time.sleep(0.05)
        return self.UNKNOWN

    def terminate(self):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self.pid, signal.SIGKILL)


class Session:
    """An X server of the given screen size with openbox on it, and one run
    of the program with an empty home, under Qt's platform theme `theme`
    (none by default: Qt's own file dialog, not a desktop's). Used as a
    context manager: on leaving, everything it started is ended; on a normal
    leave it also checks that the program printed nothing and left its home
    empty."""

    def __init__(self, velbo, screen=(1920, 1080), keys="", theme="", cwd=None):
        self.velbo = velbo
        self.screen = screen
        self.keys = keys  # characters that will be typed: mapped before the start
        self.theme = theme
        self.cwd = cwd  # where the program starts (and its dialog opens); its home by default
        self.procs = []
        self.env = None  # the X clients' environment, once the server runs
        self.dir = tempfile.mkdtemp(prefix="velbo-e2e-")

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
        # Xvfb picks a free display itself and writes its number to the pipe,
        # so cases can run side by side.
        read_end, write_end = os.pipe()
        width, height = self.screen
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                    "xvfb", pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n") and select.select([read_end], [], [], 30)[0]:
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        number = number.decode().strip()
        check(number.isdigit(), "Xvfb did not report a display number within 30 s")
        self.env = dict(os.environ, DISPLAY=f":{number}")

        self._spawn(["openbox", "--sm-disable"], "openbox")
        wait_until("openbox to manage the screen",
                   lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30)

        # Wine reads the keymap only when it starts.
        self.add_to_keymap(self.keys)
        # The pointer in a corner, where it highlights nothing in a dialog.
        self.x("xdotool", "mousemove", "0", "0")

        self.home = home = os.path.join(self.dir, "home")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = dict(self.env, HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                   QT_QPA_PLATFORMTHEME=self.theme)
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_CONFIG_HOME"):
            env.pop(name, None)
        command = [self.velbo]
        if WINE:
            env["WINEDEBUG"] = "-all"
            # Wine's menu builder would write desktop entries into the home.
            env["WINEDLLOVERRIDES"] = "winemenubuilder.exe=d"
            command = ["wine", self.velbo]
            if is_shortcut(self.velbo):
                command = ["wine", "start", "/unix", self.velbo]
        self.stdout = os.path.join(self.dir, "stdout")
        self.stderr = os.path.join(self.dir, "stderr")
        with open(self.stdout, "wb") as out, open(self.stderr, "wb") as err:
            self.program = subprocess.Popen(command, env=env, cwd=self.cwd or home, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, preexec_fn=die_with_parent)
        self.procs.append(self.program)
        if is_shortcut(self.velbo):
            # The shell starts the program and returns at once.
            self.procs.append(ShellStarted(shell_link.read(self.velbo).target, self.program))
            self.program = self.procs[-1]

    def _spawn(self, args, log, **kwargs):
        with open(os.path.join(self.dir, log + ".log"), "wb") as out:
            proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, env=self.env,
                                    preexec_fn=die_with_parent, **kwargs)
        self.procs.append(proc)
        return proc

    def _stop(self):
        # The program first, then the window manager, then the X server.
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if WINE:
            # Wine's own processes of this run (its server, its desktop)
            subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL, capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)

    # --- looking at the screen -------------------------------------------

    def x(self, *args):
        """Runs an X client on this display; returns its standard output."""
        return subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=60).stdout

    def windows(self, title):
        """Ids of the visible windows with exactly this title."""
        out = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$")
        return [int(w) for w in out.split()]

    def wait_window(self, title, timeout=30, other_than=()):
        def found():
            fresh = [w for w in self.windows(title) if w not in other_than]
            return fresh[0] if fresh else None
        return wait_until(f'a window "{title}"', found, timeout)

    def wait_dialog(self, other_than=()):
        """Waits for the file dialog, shown and holding the keyboard focus."""
        dialog = self.wait_window(DIALOG_TITLE, other_than=other_than)
        wait_until("the file dialog to take the focus",
                   lambda: self.x("xdotool", "getwindowfocus").strip() == str(dialog), 30)
        return dialog

    def geometry(self, window):
        """((x, y), (width, height)): where the window's outer frame (with the
        window manager's decoration) starts, and the size of the window's own
        area."""
        info = self.x("xwininfo", "-id", str(window))
        field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
        extents = self.x("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        left, _right, top, _bottom = (int(v) for v in re.findall(r"\d+", extents.split("=")[-1]))
        return ((field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top),
                (field("Width"), field("Height")))

    def icons(self, window):
        """The pictures of the window's _NET_WM_ICON, which title bars and
        task bars show: {(width, height): [ARGB value per pixel]}."""
        out = self.x("xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON")
        values = [int(v) for v in re.findall(r"\d+", out.split("=", 1)[-1])]
        pictures = {}
        while len(values) >= 2:
            width, height = values[:2]
            pictures[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        return pictures

    def shot(self, window, path):
        self.x("import", "-silent", "-window", str(window), path)
        return path

    def measure(self, window, fmt, *options):
        """Takes a screenshot of the window and returns ImageMagick's `fmt`
        of it (after `options`), as text."""
        picture = self.shot(window, os.path.join(self.dir, "shot.miff"))
        return self.x("convert", picture, *options, "-format", fmt, "info:")

    def brightness(self, window):
        """Mean brightness of the window, 0 (black) to 1 (white)."""
        return float(self.measure(window, "%[fx:mean]"))

    def ink_box(self, window):
        """(x, y, width, height) of the part of the window that is not black."""
        out = self.measure(window, "%@", "-fuzz", "10%")
        width, height, x, y = (int(v) for v in re.findall(r"-?\d+", out))
        return x, y, width, height

    def count_frames(self, window, seconds):
        """Watches the counting clip play for about `seconds`; returns how
        many text frames went by between the first and the last nearly black
        screenshot, the seconds between them, and by how many seconds that
        may be off (the time a screenshot takes)."""
        pitch = None
        seen = []  # (moment, uncertainty, number)
        picture = os.path.join(self.dir, "count.miff")
        end = time.monotonic() + seconds
        while time.monotonic() < end or len(seen) < 2:
            check(time.monotonic() < end + 30, "no two nearly black text frames seen")
            before = time.monotonic()
            self.shot(window, picture)
            after = time.monotonic()
            level = float(self.x("convert", picture, "-format", "%[fx:mean]", "info:"))
            if level > BRIGHT and pitch is None:
                pitch = row_pitch(picture)
            elif level < DARK and pitch is not None:
                seen.append(((before + after) / 2, (after - before) / 2, counted(picture, pitch)))
        went_by = sum((b[2] - a[2]) % COUNT_PERIOD for a, b in zip(seen, seen[1:]))
        return went_by, seen[-1][0] - seen[0][0], seen[0][1] + seen[-1][1]

    def snaps(self, window, count):
        """Brightness of `count` screenshots taken one right after another,
        and the seconds that they took together."""
        path = os.path.join(self.dir, "snaps.miff")
        start = time.monotonic()
        self.x("import", "-silent", "-window", str(window), "-snaps", str(count), path)
        took = time.monotonic() - start
        out = self.x("convert", path, "-format", "%[fx:mean]\n", "info:")
        return [float(v) for v in out.split()], took

    # --- using the program -----------------------------------------------

    def choose(self, path):
        """Types `path` into the focused file dialog's name field and opens it."""
        if WINE:
            path = "Z:" + path.replace("/", "\\")
        self.add_to_keymap(path)
        self.x("xdotool", "type", "--delay", "20", path)
        self.x("xdotool", "key", "Return")

    def add_to_keymap(self, text):
        """Gives every character of `text` that the keyboard lacks a key of
        its own. Left to itself, xdotool types such a character by remapping
        one spare key over and over, and the program, reading the keymap
        late, then sees some of them as others."""
        keymap = self.x("xmodmap", "-pke")
        spare = [int(n) for n in re.findall(r"^keycode\s+(\d+) =\s*$", keymap, re.M)]
        missing = sorted({c for c in text if ord(c) > 0x7e})
        check(len(missing) <= len(spare), "too few spare keys for the characters to type")
        lines = [f"keycode {key} = U{ord(c):04X}" for key, c in zip(spare, missing)]
        if lines:
            self.x("xmodmap", *(arg for line in lines for arg in ("-e", line)))
            wait_until("the new keys in the keymap",
                       lambda: all(f"U{ord(c):04X}" in self.x("xmodmap", "-pke") for c in missing), 10)

    def close_window(self, window):
        """Closes the window as its close button would, through the WM;
        returns the moment (time.monotonic()) just before."""
        start = time.monotonic()
        self.x("wmctrl", "-i", "-c", hex(window))
        return start

    def close_front(self, window):
        """Closes what a person would close: a file dialog that has come back
        (the chosen file was refused), otherwise the window. Returns the
        moment just before."""
        dialogs = self.windows(DIALOG_TITLE)
        return self.close_window(dialogs[0] if dialogs else window)

    def holds_open(self, path):
        """Whether the program has `path` open."""
        fds = f"/proc/{self.program.pid}/fd"
        with contextlib.suppress(FileNotFoundError):
            return any(os.readlink(os.path.join(fds, fd)) == path for fd in os.listdir(fds))
        return False

    def wait_exit(self, what, within=EXIT_DEADLINE, since=None):
        """Waits for the program to end with status 0, at most `within`
        seconds from the moment `since` (time.monotonic(); now by default);
        returns the seconds from that moment to the end."""
        start = time.monotonic() if since is None else since
        try:
            status = self.program.wait(max(0, start + within - time.monotonic()))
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
                text = f.read()
            if WINE:
                # Wine's loader speaks for itself ("wine: ..."), not for the program.
                text = re.sub(rb"^wine: .*\n?", b"", text, flags=re.M)
            check(not text, f"the program wrote to its {name}:\n{text.decode(errors='replace')}")

    def check_only_windows(self, *titles):
        """No other window is on the screen: no console, no error box."""
        listed = self.x("wmctrl", "-l").splitlines()
        others = [line for line in listed if line.split(None, 3)[3:] not in ([t] for t in titles)]
        check(not others, f"windows other than {titles} on the screen: {others}")

    def close_completions(self, *known):
        """Closes the list of names that typing a path into the dialog opens:
        a window of the program's own besides the `known` ones, which comes up
        a moment after the typing, if at all."""
        def lists():
            found = self.x("xdotool", "search", "--onlyvisible", "--classname",
                           os.path.basename(self.velbo)).split()
            return [w for w in found if int(w) not in known]
        try:
            wait_until("a list of completions", lists, 2)
        except Failure:
            return
        self.x("xdotool", "key", "Escape")
        wait_until("the list of completions to close", lambda: not lists(), 10)

    def settled_shot(self, window):
        """A screenshot of the window that looks like the one taken just
        before it (a blinking caret aside), or None."""
        first = self.shot(window, os.path.join(self.dir, "settling-1.png"))
        time.sleep(0.3)
        second = self.shot(window, os.path.join(self.dir, "settling-2.png"))
        return second if differing_pixels(first, second) <= CARET_PIXELS else None


# --- the cases ---------------------------------------------------------------

def window_case(screen, frame_origin):
    def case(velbo, work):
        with Session(velbo, screen) as s:
            window = s.wait_window(TITLE)
            s.wait_dialog()  # the window is placed and shown by now
            check(s.x("xprop", "-id", str(window), "_NET_WM_NAME").split("=")[-1].strip() == f'"{TITLE}"',
                  "the window's title is not exactly ZUX")
            s.check_only_windows(TITLE, DIALOG_TITLE)
            origin, size = s.geometry(window)
            check(size == CLIENT_SIZE, f"window area is {size}, expected {CLIENT_SIZE}")
            if WINE:
                # The program places Windows' frame, whose border and title
                # bar Wine sizes by its own metrics before the window manager
                # adds its own: the window's own area starts within a
                # frame's width of where that frame starts.
                info = s.x("xwininfo", "-id", str(window))
                area = [int(re.search(rf"Absolute upper-left {axis}:\s+(-?\d+)", info).group(1))
                        for axis in "XY"]
                check(all(abs(a - f) <= 40 for a, f in zip(area, frame_origin)),
                      f"window area at {area} on a {screen} screen, expected just inside a frame at {frame_origin}")
            else:
                check(origin == frame_origin,
                      f"outer frame at {origin} on a {screen} screen, expected {frame_origin}")

            if WINE:
                check_icon(s.icons(window))

            hints = s.x("xprop", "-id", str(window), "WM_NORMAL_HINTS")
            for bound in ("minimum", "maximum"):
                check(f"program specified {bound} size: 1283 by 721" in hints,
                      f"WM_NORMAL_HINTS lack {bound} size 1283 by 721:\n{hints}")
            s.x("xdotool", "windowsize", str(window), "800", "600")
            time.sleep(1)  # nothing to poll for: the resize must not happen
            origin, size = s.geometry(window)
            check(size == CLIENT_SIZE, f"a resize request changed the window to {size}")
    return case


def check_icon(pictures):
    """The window shows the program's own icon, drawn from data/velbo.svg,
    at 32 x 32 pixels: Windows gives a program's windows the icon that the
    program holds, and Wine hands it on to the X server. Colours may differ
    by rounding (compared premultiplied by their opacity, so that the colour
    of what is transparent does not count); Windows' generic program icon
    differs everywhere."""
    check((32, 32) in pictures, f"the window shows no icon of 32 x 32 pixels, only {sorted(pictures)}")
    drawn = subprocess.run(["rsvg-convert", "--width=32", "--height=32", ICON_SVG], capture_output=True,
                           check=True).stdout
    rgba = subprocess.run(["convert", "png:-", "rgba:-"], input=drawn, capture_output=True, check=True).stdout
    expected = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                for i in range(0, len(rgba), 4)]
    def premultiplied(argb):
        alpha = argb >> 24
        return [alpha] + [((argb >> shift) & 0xFF) * alpha // 255 for shift in (16, 8, 0)]
    worst = max(abs(a - b) for shown, drawn in zip(pictures[(32, 32)], expected)
                for a, b in zip(premultiplied(shown), premultiplied(drawn)))
    check(worst <= 8, f"the window's icon is not velbo's: a channel differs by {worst} of 255")


def dialog_comes_back_then_cancel_quits(velbo, work):
    not_video = os.path.join(work, "notes.txt")
    with open(not_video, "w") as f:
        f.write("not a video\n")
    with Session(velbo) as s:
        window = s.wait_window(TITLE)
        dialog = s.wait_dialog()
        stacking = s.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        ids = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", stacking)]
        check(window in ids and dialog in ids and ids.index(dialog) > ids.index(window),
              "the file dialog is not stacked above the window")
        check(hex(window) in s.x("xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"),
              "the file dialog does not belong to the window")

        s.choose(not_video)
        s.wait_dialog(other_than=(dialog,))
        check(s.program.poll() is None and s.windows(TITLE), "the window went away after a non-video file")

        s.x("xdotool", "key", "Escape")
        s.wait_exit("the dialog was cancelled")


def dialog_lists_without_opening(theme):
    """Qt's own dialog lists a folder whose files cannot be opened and stays
    responsive: it tells their types and icons by name and never opens them,
    also while their names complete a typed path. Under the GNOME platform
    theme Qt also looks up an icon per type."""
    # No extension, and one that two types share: left to itself, Qt would
    # look into both.
    names = ["clip", "movie.ts"]

    def case(velbo, work):
        # The dialog opens on the folder that the program starts in.
        folder = os.path.join(work, "listed")
        # What the dialog shows for the folder when its files can be opened:
        # the listing that it must show for them when they cannot.
        small_files(folder, names)
        expected = os.path.join(work, "expected.png")
        with Session(velbo, theme=theme, cwd=folder) as s:
            s.wait_window(TITLE)
            dialog = s.wait_dialog()
            shutil.copy(wait_until("the listing to settle", lambda: s.settled_shot(dialog), 30), expected)
            s.x("xdotool", "key", "Escape")
            s.wait_exit("the dialog was cancelled")

        with BlockingFiles(folder, names) as files, Session(velbo, theme=theme, cwd=folder) as s:
            window = s.wait_window(TITLE)
            dialog = s.wait_dialog()
            try:
                listing = os.path.join(s.dir, "listing.png")
                differ = lambda: differing_pixels(s.shot(dialog, listing), expected)
                try:
                    wait_until("the dialog to list the folder", lambda: differ() <= CARET_PIXELS, 20)
                except Failure:
                    raise Failure(f"the dialog does not list {names} in {folder} as it does when they "
                                  f"can be opened: {differ()} pixels differ") from None
                s.choose(folder + "/")
                s.close_completions(window, dialog)
                # Nothing to poll for: no file may be opened while the dialog
                # lists the folder and completes the path, which takes
                # milliseconds.
                time.sleep(1)
                check(not files.opened(), f"the dialog opened {files.opened()} to list the folder")
            finally:
                files.let_opens_through()  # a stuck program can then be ended
            s.x("xdotool", "key", "Escape")
            s.wait_exit("the dialog was cancelled")
    return case


def loading_then_alternating_playback(velbo, work):
    clip = counting_clip(os.path.join(work, "counting.mp4"), 3000)
    with Session(velbo) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(clip)
        s.wait_loading(window)
        s.wait_playing(window)

        levels, took = s.snaps(window, 24)
        dark = sum(v < DARK for v in levels)
        bright = sum(v > BRIGHT for v in levels)
        states = [v > MIDDLE for v in levels]
        changes = sum(a != b for a, b in zip(states, states[1:]))
        check(dark >= 3 and bright >= 3 and changes >= 4,
              f"the picture does not alternate between nearly black and bright: {levels}")
        # A frame stays at least one pace, so the picture cannot change more
        # often than that (with a generous margin for the screenshots' timing).
        check(changes <= took / PACE * 1.5 + 2,
              f"{changes} changes in {took:.2f} s, faster than one text frame every {PACE} s")
        print(f"24 screenshots in {took:.2f} s, {changes} changes between dark and bright")

        # However slowly the screenshots come, the text frames that went by
        # between two of them say how fast the frames came: never faster
        # than the pace, and not much slower either on a busy machine.
        went_by, seconds, off = s.count_frames(window, 5)
        print(f"{went_by} text frames in {seconds:.2f} s (± {off:.2f} s)")
        check(went_by <= (seconds + off) / PACE + 1,
              f"{went_by} text frames in {seconds:.2f} s, faster than one every {PACE} s")
        check(went_by >= (seconds - off) / (1.5 * PACE) - 1,
              f"{went_by} text frames in {seconds:.2f} s, slower than one every {1.5 * PACE} s")
        s.close_window(window)
        s.wait_exit("closing the window during playback")


def close_while(stage, clip_name, frames, size):
    """Closing the window while a clip of `frames` frames of `size` is at
    `stage` ("loading" or "playback")."""
    def case(velbo, work):
        clip = alternating_clip(os.path.join(work, clip_name), frames, size)
        with Session(velbo) as s:
            window = s.wait_window(TITLE)
            s.wait_dialog()
            s.choose(clip)
            if stage == "loading":
                s.wait_loading(window)
            else:
                s.wait_playing(window)
            s.close_window(window)
            s.wait_exit(f"closing the window during {stage}")
    return case


def close_during_loading(size):
    return close_while("loading", "long.mp4", 6000, size)


def close_during_playback(size):
    return close_while("playback", "short.mp4", 60, size)


def bad_file_then_good_file_plays(velbo, work):
    """A file that does not open brings the dialog back, and a good one chosen
    there loads and plays."""
    not_video = os.path.join(work, "notes.txt")
    with open(not_video, "w") as f:
        f.write("not a video\n")
    clip = alternating_clip(os.path.join(work, "alternating.mp4"), 3000)
    with Session(velbo) as s:
        window = s.wait_window(TITLE)
        dialog = s.wait_dialog()
        s.choose(not_video)
        s.wait_dialog(other_than=(dialog,))
        s.choose(clip)
        s.wait_loading(window)
        s.wait_playing(window)
        s.check_only_windows(TITLE)
        s.wait_exit("closing the window during playback", since=s.close_window(window))


# --- a close ends the program, whatever the chosen file does ----------------

def close_dialog_once(velbo, delay, within=EXIT_DEADLINE):
    """Closes the file dialog (through the WM, as its close button would)
    `delay` seconds after it appears, while the video module may still be
    loading; returns the seconds from the close to the program's end."""
    with Session(velbo) as s:
        s.wait_window(TITLE)
        dialog = s.wait_window(DIALOG_TITLE)
        time.sleep(delay)
        return s.wait_exit(f"closing the dialog {delay} s after it appeared", within,
                           since=s.close_window(dialog))


# A pick: given the case's work folder, a context manager that provides the
# file to choose and, when it can tell, a test of whether the program is held
# up by that file (given the session), or None.

@contextlib.contextmanager
def kmsg_pick(work):
    """/proc/kmsg: a regular file, says the system, whose read waits for the
    kernel's next message."""
    path = "/proc/kmsg"
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError as error:
        raise Skip(f"{path} cannot be opened for reading here: {error.strerror}") from None
    # Messages already waiting would be read at once, and the program would
    # refuse them as no video before its read comes to wait. Read here, they
    # are gone for any other reader of this file too, as the program's own
    # read would take them.
    with contextlib.suppress(BlockingIOError):
        while os.read(fd, 65536):
            pass
    os.close(fd)

    yield path, lambda s: s.holds_open(path) and not s.windows(DIALOG_TITLE)


@contextlib.contextmanager
def leased_pick(work):
    """A regular file under another process's write lease (as a file on a
    stalled network or FUSE mount): opening it waits for the lease to be
    given up, up to the kernel's lease-break time (45 s by default)."""
    with open("/proc/sys/fs/leases-enable") as f:
        if f.read().strip() != "1":
            raise Skip("file leases are disabled here (/proc/sys/fs/leases-enable)")
    folder = os.path.join(work, "leased")
    with BlockingFiles(folder, ["clip.mp4"]) as files:
        try:
            yield os.path.join(folder, "clip.mp4"), lambda s: files.opened() and not s.windows(DIALOG_TITLE)
        finally:
            files.let_opens_through()


@contextlib.contextmanager
def bomb_pick(work):
    """A 3 MB Matroska file of four 16000 x 16000 PNG frames: each takes
    seconds and gigabytes to decode (or is refused outright)."""
    yield huge_frames_clip(os.path.join(work, "huge-frames.mkv"), (16000, 16000), 4), None


def huge_frames_clip(path, size, frames):
    """A Matroska file of `frames` flat grey PNG frames of `size`, made
    without ever holding a decoded frame: the PNG's compressed rows are
    repeated."""
    if os.path.exists(path):
        return path
    width, height = size
    band = 64  # rows compressed at a time; height must be a multiple
    rows = (b"\0" + b"\x5a" * 3 * width) * band
    # After a full flush the compressor starts afresh, so the same rows always
    # compress to the same bytes, and the stream can repeat them.
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    piece = compressor.compress(rows) + compressor.flush(zlib.Z_FULL_FLUSH)
    checksum = 1
    for _ in range(height // band):
        checksum = zlib.adler32(rows, checksum)
    end = zlib.compressobj(9, zlib.DEFLATED, -15).flush()
    image_data = b"\x78\x01" + piece * (height // band) + end + struct.pack(">I", checksum)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", image_data) + chunk(b"IEND", b""))
    folder = path + ".frames"
    os.makedirs(folder, exist_ok=True)
    for i in range(frames):
        with open(os.path.join(folder, f"{i}.png"), "wb") as f:
            f.write(png)
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-framerate", "1",
                    "-i", os.path.join(folder, "%d.png"), "-c", "copy", path + ".part.mkv"],
                   check=True, preexec_fn=die_with_parent)
    os.rename(path + ".part.mkv", path)
    shutil.rmtree(folder)
    return path


def close_after_pick_once(velbo, work, pick, delay, within=EXIT_DEADLINE):
    """Picks the file that `pick` provides, closes what is in front `delay`
    seconds later, and returns the seconds from the close to the program's
    end. A pick that says how to tell that the program is held up by the
    file (`stuck`) counts the delay from then, and the program must still be
    held up when it is closed: else the case would tell nothing."""
    with pick(work) as (path, stuck), Session(velbo) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(path)
        if stuck:
            wait_until(f"the program to be held up by {path}", lambda: stuck(s), 30)
        time.sleep(delay)
        check(not stuck or stuck(s), f"the program is no longer held up by {path}")
        return s.wait_exit(f"a close {delay} s after choosing {path}", within, since=s.close_front(window))


def close_dialog_early(velbo, work):
    """Closing the dialog right after it appears ends the program."""
    for delay in (0.0, 0.25, 0.5):
        took = close_dialog_once(velbo, delay)
        print(f"dialog closed {delay} s after it appeared: ended {took:.2f} s later")


def close_after_pick(pick, delays):
    """Closing the window a while after choosing the file that `pick`
    provides ends the program, whatever the file holds it up with."""
    def case(velbo, work):
        for delay in delays:
            took = close_after_pick_once(velbo, work, pick, delay)
            print(f"closed {delay} s after the choice: ended {took:.2f} s later")
    return case


def path_with_cjk_and_spaces(velbo, work):
    clip = alternating_clip(os.path.join(work, "视频 测试", "片 段.mp4"), 60)
    with Session(velbo, keys=clip) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(clip)
        s.wait_playing(window)
        s.check_only_windows(TITLE)
        wait_until("a dark text frame after the bright one", lambda: s.brightness(window) < DARK, 30)
        s.close_window(window)
        s.wait_exit("closing the window")


def no_display_says_why(velbo, work):
    """Started where there is no display, the program says why on one line
    of standard error and ends with status 1, instead of aborting: that the
    display could not be opened, and which one; other start-up failures in
    Qt's words. Needs no X server."""
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    base.update(HOME=work, QT_QPA_PLATFORM="xcb")
    # A display number with no X server (no socket, no lock file).
    free = next(n for n in range(400, 1000)
                if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))

    def allow_core_dump():
        # An abort would then leave a core file behind (where the system
        # writes them to the working directory).
        die_with_parent()
        _soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
        resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))

    # (what, environment added, the line expected)
    cases = [
        ("a display with no server", {"DISPLAY": f":{free}"},
         re.escape(f'velbo: cannot open the display ":{free}"') + r"\n"),
        ("no display named", {}, r"velbo: cannot open a display: DISPLAY is not set\n"),
        ("no such platform plugin", {"QT_QPA_PLATFORM": "velbo-no-such-platform"},
         r"velbo: This application failed to start because no Qt platform plugin could be initialized\. .*\n"),
    ]
    for what, added, expected in cases:
        run = subprocess.run([velbo], env={**base, **added}, cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60, preexec_fn=allow_core_dump)
        err = run.stderr.decode(errors="replace")
        check(run.returncode == 1, f"{what}: the program ended with status {run.returncode}, not 1; "
                                   f"standard error:\n{err}")
        check(not run.stdout,
              f"{what}: the program wrote to its standard output:\n{run.stdout.decode(errors='replace')}")
        lines = err.splitlines(keepends=True)
        check(len(lines) == 1 and re.fullmatch(expected, lines[0]),
              f"{what}: standard error is not the one line /{expected}/:\n{err}")
        print(f"{what}: {lines[0].strip()}")
    left = os.listdir(work)
    check(not left, f"the program left files behind: {left}")


CASES = {
    "window_on_1920x1080": window_case((1920, 1080), (318, 179)),
    "window_on_1280x720": window_case((1280, 720), (-1, 0)),
    "dialog_comes_back_then_cancel_quits": dialog_comes_back_then_cancel_quits,
    "dialog_lists_without_opening": dialog_lists_without_opening(""),
    "dialog_lists_without_opening_gnome_theme": dialog_lists_without_opening("gnome"),
    "loading_then_alternating_playback": loading_then_alternating_playback,
    "close_during_loading": close_during_loading("640x360"),
    "close_during_playback": close_during_playback("640x360"),
    # Frames of 2 x 4096 pixels: text frames of 400 rows, the most kept.
    "close_during_loading_tall": close_during_loading("2x4096"),
    "close_during_playback_tall": close_during_playback("2x4096"),
    "path_with_cjk_and_spaces": path_with_cjk_and_spaces,
    "bad_file_then_good_file_plays": bad_file_then_good_file_plays,
    "close_dialog_early": close_dialog_early,
    "close_while_reading_kmsg": close_after_pick(kmsg_pick, [1.0]),
    "close_while_opening_leased_file": close_after_pick(leased_pick, [2.0]),
    "close_while_loading_huge_frames": close_after_pick(bomb_pick, [0.5, 2.0, 4.0]),
    "no_display_says_why": no_display_says_why,
}


# --- the README's pictures ---------------------------------------------------

def screenshots(velbo, work, out_dir):
    """A frame of a zoom into the Mandelbrot set, and the loading line."""
    # Long enough for the loading line to stay a while; the picture is
    # taken in the first seconds of the loop, while the whole set is in view.
    clip = ffmpeg(os.path.join(work, "mandelbrot.mp4"), "mandelbrot=s=320x180:r=24", 2400, "320x180")
    with Session(velbo) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(clip)
        s.wait_loading(window)
        loading = s.shot(window, os.path.join(work, "loading.png"))
        s.wait_playing(window)
        time.sleep(2.3)
        playing = s.shot(window, os.path.join(work, "playing.png"))
        s.close_window(window)
        s.wait_exit("closing the window")
    os.makedirs(out_dir, exist_ok=True)
    small = ["-strip", "-colorspace", "Gray", "-depth", "8"]
    subprocess.run(["convert", playing, *small, os.path.join(out_dir, "playing.png")], check=True)
    subprocess.run(["convert", loading, "-crop", "240x32+0+0", "+repage", *small,
                    os.path.join(out_dir, "loading.png")], check=True)


def main(argv):
    # A stop from outside still ends what the case started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    global WINE
    if argv[1:2] == ["--wine"]:
        WINE = True
        argv = argv[:1] + argv[2:]
    if len(argv) < 3 or (argv[2] not in CASES and argv[2] != "screenshots"):
        sys.exit(f"usage: {argv[0]} [--wine] VELBO {{{'|'.join(CASES)}}} | VELBO screenshots DIR")
    velbo, name = os.path.abspath(argv[1]), argv[2]
    work = tempfile.mkdtemp(prefix=f"velbo-{name}-")
    try:
        if name == "screenshots":
            screenshots(velbo, work, argv[3])
        else:
            CASES[name](velbo, work)
    except Failure as failure:
        print(f"FAILED {name}: {failure}", file=sys.stderr)
        return 1
    except Skip as why:
        print(f"skipped {name}: {why}")
        return SKIPPED
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"passed {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
