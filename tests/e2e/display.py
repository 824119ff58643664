"""An X server (Xvfb) with a real window manager (openbox) on it, and the X
clients through which the cases look at windows (xdotool, xwininfo, xprop,
ImageMagick's import and convert) and act on them as a person would
(xdotool, xmodmap, wmctrl)."""

import os
import re
import select
import shutil
import subprocess
import tempfile
import time

from checks import check, wait_until
from pictures import CARET_PIXELS, differing_pixels
from processes import die_with_parent, end_all


class Display:
    """An X server with a screen of size `screen` and openbox on it, on whose
    keyboard every character of `keys` has a key. Its logs, and whatever else
    is kept for it, are in the folder `dir`. _start() starts it, _stop() ends
    every process started for it, the last first, and removes the folder."""

    def __init__(self, screen=(1920, 1080), keys=""):
        self.screen = screen
        self.keys = keys  # characters that will be typed: mapped before the start
        self.procs = []
        self.env = None  # the X clients' environment, once the server runs
        self.dir = tempfile.mkdtemp(prefix="velbo-e2e-")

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

    def _spawn(self, args, log, **kwargs):
        with open(os.path.join(self.dir, log + ".log"), "wb") as out:
            proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, env=self.env,
                                    preexec_fn=die_with_parent, **kwargs)
        self.procs.append(proc)
        return proc

    def _stop(self):
        end_all(self.procs)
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

    def check_only_windows(self, *titles):
        """No other window is on the screen: no console, no error box."""
        listed = self.x("wmctrl", "-l").splitlines()
        others = [line for line in listed if line.split(None, 3)[3:] not in ([t] for t in titles)]
        check(not others, f"windows other than {titles} on the screen: {others}")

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

    def snaps(self, window, count, spacing):
        """Brightness of `count` screenshots taken `spacing` seconds apart
        (or as fast as they come, when one takes longer), and the seconds
        that they took together. Taken one right after another, they would
        cover less time on a faster machine, too little to see the
        picture change."""
        paths = [os.path.join(self.dir, f"snap-{i}.miff") for i in range(count)]
        start = time.monotonic()
        for i, path in enumerate(paths):
            time.sleep(max(0.0, start + i * spacing - time.monotonic()))
            self.x("import", "-silent", "-window", str(window), path)
        took = time.monotonic() - start
        out = self.x("convert", *paths, "-format", "%[fx:mean]\n", "info:")
        return [float(v) for v in out.split()], took

    def settled_shot(self, window):
        """A screenshot of the window that looks like the one taken just
        before it (a blinking caret aside), or None."""
        first = self.shot(window, os.path.join(self.dir, "settling-1.png"))
        time.sleep(0.3)
        second = self.shot(window, os.path.join(self.dir, "settling-2.png"))
        return second if differing_pixels(first, second) <= CARET_PIXELS else None

    # --- acting on it ----------------------------------------------------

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

    def type_and_enter(self, text):
        """Types `text` into the focused window and presses Return."""
        self.add_to_keymap(text)
        self.x("xdotool", "type", "--delay", "20", text)
        self.x("xdotool", "key", "Return")

    def close_window(self, window):
        """Closes the window as its close button would, through the WM;
        returns the moment (time.monotonic()) just before."""
        start = time.monotonic()
        self.x("wmctrl", "-i", "-c", hex(window))
        return start
