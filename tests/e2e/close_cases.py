"""Cases of a close, which ends the program whatever it is doing: closing
the window while a clip loads or plays, the dialog right after it appears,
or the window while the chosen file holds the program up (a read that waits
for the kernel, an open that waits for a lease, frames that take seconds to
decode).

Each case is a function of the program under test (a program.Program) and a
work folder of its own, which is removed afterwards. bench/close_exit times
the same closes with close_dialog_once and close_after_pick_once."""

import contextlib
import os
import time

from checks import Skip, check, wait_until
from clips import BlockingFiles, alternating_clip, huge_frames_clip
from program import DIALOG_TITLE, TITLE
from session import EXIT_DEADLINE, Session


def close_while(stage, clip_name, frames, size):
    """Closing the window while a clip of `frames` frames of `size` is at
    `stage` ("loading" or "playback")."""
    def case(program, work):
        clip = alternating_clip(os.path.join(work, clip_name), frames, size)
        with Session(program) as s:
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


def close_dialog_once(program, delay, within=EXIT_DEADLINE):
    """Closes the file dialog (through the WM, as its close button would)
    `delay` seconds after it appears, while the video module may still be
    loading; returns the seconds from the close to the program's end."""
    with Session(program) as s:
        s.wait_window(TITLE)
        dialog = s.wait_window(DIALOG_TITLE)
        time.sleep(delay)
        return s.wait_exit(f"closing the dialog {delay} s after it appeared", within,
                           since=s.close_window(dialog))


def close_dialog_early(program, work):
    """Closing the dialog right after it appears ends the program."""
    for delay in (0.0, 0.25, 0.5):
        took = close_dialog_once(program, delay)
        print(f"dialog closed {delay} s after it appeared: ended {took:.2f} s later")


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


def close_after_pick_once(program, work, pick, delay, within=EXIT_DEADLINE):
    """Picks the file that `pick` provides, closes what is in front `delay`
    seconds later, and returns the seconds from the close to the program's
    end. A pick that says how to tell that the program is held up by the
    file (`stuck`) counts the delay from then, and the program must still be
    held up when it is closed: else the case would tell nothing."""
    with pick(work) as (path, stuck), Session(program) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(path)
        if stuck:
            wait_until(f"the program to be held up by {path}", lambda: stuck(s), 30)
        time.sleep(delay)
        check(not stuck or stuck(s), f"the program is no longer held up by {path}")
        return s.wait_exit(f"a close {delay} s after choosing {path}", within, since=s.close_front(window))


def close_after_pick(pick, delays):
    """Closing the window a while after choosing the file that `pick`
    provides ends the program, whatever the file holds it up with."""
    def case(program, work):
        for delay in delays:
            took = close_after_pick_once(program, work, pick, delay)
            print(f"closed {delay} s after the choice: ended {took:.2f} s later")
    return case
