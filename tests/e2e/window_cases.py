"""Cases of the window and the file dialog: where the window shows and at
what size, with which title and icon; the dialog above it, coming back after
a file that is no video, and listing a folder without opening its files; and
a start where there is no display at all.

Each case is a function of the program under test (a program.Program) and a
work folder of its own, which is removed afterwards."""

import os
import re
import resource
import shutil
import subprocess
import time

from checks import Failure, check, wait_until
from clips import BlockingFiles, not_a_video, small_files
from pictures import CARET_PIXELS, check_icon, differing_pixels
from processes import die_with_parent
from program import CLIENT_SIZE, DIALOG_TITLE, TITLE
from session import Session


def window_case(screen, frame_origin):
    """The window on a screen of size `screen`: exactly its title, no other
    window but the dialog, an area of CLIENT_SIZE that a resize request does
    not change, its outer frame at `frame_origin` and, under Wine, the
    program's icon."""
    def case(program, work):
        with Session(program, screen) as s:
            window = s.wait_window(TITLE)
            s.wait_dialog()  # the window is placed and shown by now
            check(s.x("xprop", "-id", str(window), "_NET_WM_NAME").split("=")[-1].strip() == f'"{TITLE}"',
                  "the window's title is not exactly ZUX")
            s.check_only_windows(TITLE, DIALOG_TITLE)
            origin, size = s.geometry(window)
            check(size == CLIENT_SIZE, f"window area is {size}, expected {CLIENT_SIZE}")
            if program.wine:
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

            if program.wine:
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


def dialog_comes_back_then_cancel_quits(program, work):
    """The dialog belongs to the window and stays above it; a file that is
    no video brings it back, and cancelling it ends the program."""
    not_video = not_a_video(os.path.join(work, "notes.txt"))
    with Session(program) as s:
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
        check(s.process.poll() is None and s.windows(TITLE), "the window went away after a non-video file")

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

    def case(program, work):
        # The dialog opens on the folder that the program starts in.
        folder = os.path.join(work, "listed")
        # What the dialog shows for the folder when its files can be opened:
        # the listing that it must show for them when they cannot.
        small_files(folder, names)
        expected = os.path.join(work, "expected.png")
        with Session(program, theme=theme, cwd=folder) as s:
            s.wait_window(TITLE)
            dialog = s.wait_dialog()
            shutil.copy(wait_until("the listing to settle", lambda: s.settled_shot(dialog), 30), expected)
            s.x("xdotool", "key", "Escape")
            s.wait_exit("the dialog was cancelled")

        with BlockingFiles(folder, names) as files, Session(program, theme=theme, cwd=folder) as s:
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


def no_display_says_why(program, work):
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
         r'velbo: there is no platform "velbo-no-such-platform"; available: .*\n'),
    ]
    for what, added, expected in cases:
        run = subprocess.run([program.path], env={**base, **added}, cwd=work, stdin=subprocess.DEVNULL,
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


def too_few_descriptors_says_why(program, work):
    """With too few file descriptors to run (a low `ulimit -n`), the program
    says so on one line of standard error and ends with status 1, before
    GLib could abort it for want of one; with enough it goes on to start
    (here it then finds no display). Needs no X server."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=work, QT_QPA_PLATFORM="xcb")
    short = r"velbo: too few file descriptors: [0-9]+ free, it needs [0-9]+\n"
    # (the limit, soft and hard, and the line expected)
    cases = [
        (16, short),  # GLib's abort, or the video module not loading, without the check
        (34, short),  # enough for a quiet run, short of the room the check asks for
        (1024, r"velbo: cannot open a display: DISPLAY is not set\n"),
    ]
    for limit, expected in cases:
        def limited(limit=limit):
            die_with_parent()
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
        run = subprocess.run([program.path], env=env, cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60, preexec_fn=limited)
        err = run.stderr.decode(errors="replace")
        check(run.returncode == 1, f"{limit} descriptors: the program ended with status {run.returncode}, "
                                   f"not 1; standard error:\n{err}")
        lines = err.splitlines(keepends=True)
        check(len(lines) == 1 and re.fullmatch(expected, lines[0]),
              f"{limit} descriptors: standard error is not the one line /{expected}/:\n{err}")
        print(f"{limit} descriptors: {lines[0].strip()}")
