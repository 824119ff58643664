#!/usr/bin/env python3
"""End-to-end tests of the real player, used as a person would use it.

Every case starts its own X server (Xvfb), a real window manager (openbox) and
one run of the program (some cases a few, one after another), drives it with
xdotool and wmctrl, looks at it with xwininfo, xprop and ImageMagick, and ends
all of it again, also on failure.

    velbo_e2e.py [--wine] VELBO CASE             run one case; exit status 1 on failure,
                                                 77 when it cannot run here (it says why)
    velbo_e2e.py [--wine] VELBO screenshots DIR  write the docs' pictures into DIR
    velbo_e2e.py [--wine] --list                 the cases that run in an X session on the
                                                 Linux program (the Windows one), one a line

With --wine, VELBO is the Windows program, run by Wine in the prefix that
WINEPREFIX names (booted beforehand; the cases share it, so they run one at a
time). Wine shows Windows' own file dialog, which takes a path such as
Z:\\tmp\\clip.mp4 in its name field. VELBO may also be a shortcut (.lnk)
in that prefix, which Wine's shell then opens, as a click on it would.

The parts: cases.py lists the cases, which window_cases.py, playback_cases.py
and close_cases.py hold; session.py runs the program on display.py's X
server, as program.py says; pictures.py and counting_clip.py read
screenshots; clips.py makes the files that the cases choose.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cases import CASES, end_to_end  # noqa: E402
from checks import SKIPPED, Failure, Skip  # noqa: E402
from clips import ffmpeg  # noqa: E402
from program import TITLE, Program  # noqa: E402
from session import Session  # noqa: E402


def screenshots(program, work, out_dir):
    """A frame of a zoom into the Mandelbrot set, and the loading line."""
    # Long enough for the loading line to stay a while; the picture is
    # taken in the first seconds of the loop, while the whole set is in view.
    clip = ffmpeg(os.path.join(work, "mandelbrot.mp4"), "mandelbrot=s=320x180:r=24", 2400, "320x180")
    with Session(program) as s:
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
    wine = argv[1:2] == ["--wine"]
    if wine:
        argv = argv[:1] + argv[2:]
    if argv[1:] == ["--list"]:
        print("\n".join(end_to_end(wine)))
        return 0
    if len(argv) < 3 or (argv[2] not in CASES and argv[2] != "screenshots"):
        sys.exit(f"usage: {argv[0]} [--wine] VELBO {{{'|'.join(CASES)}}} | VELBO screenshots DIR | --list")
    program, name = Program(os.path.abspath(argv[1]), wine), argv[2]
    work = tempfile.mkdtemp(prefix=f"velbo-{name}-")
    try:
        if name == "screenshots":
            screenshots(program, work, argv[3])
        else:
            CASES[name].run(program, work)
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
