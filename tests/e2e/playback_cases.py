"""Cases of loading and playback: the progress line and then text frames
that alternate at the pace, a clip whose path has CJK characters and spaces,
and a good file chosen after one that is no video.

Each case is a function of the program under test (a program.Program) and a
work folder of its own, which is removed afterwards."""

import os

from checks import check, wait_until
from clips import alternating_clip, not_a_video
from counting_clip import count_frames, counting_clip
from pictures import BRIGHT, DARK, MIDDLE
from program import PACE, TITLE
from session import Session


def loading_then_alternating_playback(program, work):
    """The progress line shows while the clip loads; then the text frames
    alternate between nearly black and bright, one every PACE seconds."""
    clip = counting_clip(os.path.join(work, "counting.mp4"), 3000)
    with Session(program) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(clip)
        s.wait_loading(window)
        s.wait_playing(window)

        levels, took = s.snaps(window, 24, PACE / 2)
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
        went_by, seconds, off = count_frames(s, window, 5)
        print(f"{went_by} text frames in {seconds:.2f} s (± {off:.2f} s)")
        check(went_by <= (seconds + off) / PACE + 1,
              f"{went_by} text frames in {seconds:.2f} s, faster than one every {PACE} s")
        check(went_by >= (seconds - off) / (1.5 * PACE) - 1,
              f"{went_by} text frames in {seconds:.2f} s, slower than one every {1.5 * PACE} s")
        s.close_window(window)
        s.wait_exit("closing the window during playback")


def path_with_cjk_and_spaces(program, work):
    """A clip in a folder and under a name with CJK characters and spaces
    plays, and nothing but the window shows."""
    clip = alternating_clip(os.path.join(work, "视频 测试", "片 段.mp4"), 60)
    with Session(program, keys=clip) as s:
        window = s.wait_window(TITLE)
        s.wait_dialog()
        s.choose(clip)
        s.wait_playing(window)
        s.check_only_windows(TITLE)
        wait_until("a dark text frame after the bright one", lambda: s.brightness(window) < DARK, 30)
        s.close_window(window)
        s.wait_exit("closing the window")


def bad_file_then_good_file_plays(program, work):
    """A file that does not open brings the dialog back, and a good one chosen
    there loads and plays."""
    not_video = not_a_video(os.path.join(work, "notes.txt"))
    clip = alternating_clip(os.path.join(work, "alternating.mp4"), 3000)
    with Session(program) as s:
        window = s.wait_window(TITLE)
        dialog = s.wait_dialog()
        s.choose(not_video)
        s.wait_dialog(other_than=(dialog,))
        s.choose(clip)
        s.wait_loading(window)
        s.wait_playing(window)
        s.check_only_windows(TITLE)
        s.wait_exit("closing the window during playback", since=s.close_window(window))
