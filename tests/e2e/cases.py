"""The end-to-end cases, listed once: their names, what runs each, and where
each runs. velbo_e2e.py runs them by name and lists them for CMake, which
registers one CTest test per case (tests/e2e/CMakeLists.txt)."""

from dataclasses import dataclass
from typing import Callable

from close_cases import (bomb_pick, close_after_pick, close_dialog_early, close_during_loading,
                         close_during_playback, kmsg_pick, leased_pick)
from playback_cases import (bad_file_then_good_file_plays, loading_then_alternating_playback,
                            path_with_cjk_and_spaces)
from window_cases import (dialog_comes_back_then_cancel_quits, dialog_lists_without_opening,
                          no_display_says_why, too_few_descriptors_says_why, window_case)


@dataclass(frozen=True)
class Case:
    run: Callable  # run(program, work folder)
    wine: bool = False  # also run on the Windows program, under Wine
    # Runs in an X session of its own, which makes it slow: an end-to-end
    # test (label e2e). A case without one is registered by name, apart.
    x_session: bool = True


CASES = {
    "window_on_1920x1080": Case(window_case((1920, 1080), (318, 179)), wine=True),
    "window_on_1280x720": Case(window_case((1280, 720), (-1, 0))),
    "dialog_comes_back_then_cancel_quits": Case(dialog_comes_back_then_cancel_quits, wine=True),
    "dialog_lists_without_opening": Case(dialog_lists_without_opening("")),
    "dialog_lists_without_opening_gnome_theme": Case(dialog_lists_without_opening("gnome")),
    "loading_then_alternating_playback": Case(loading_then_alternating_playback, wine=True),
    "bad_file_then_good_file_plays": Case(bad_file_then_good_file_plays),
    "close_during_loading": Case(close_during_loading("640x360"), wine=True),
    "close_during_playback": Case(close_during_playback("640x360"), wine=True),
    # Frames of 2 x 4096 pixels: text frames of 400 rows, the most kept.
    "close_during_loading_tall": Case(close_during_loading("2x4096")),
    "close_during_playback_tall": Case(close_during_playback("2x4096")),
    "close_dialog_early": Case(close_dialog_early),
    "close_while_reading_kmsg": Case(close_after_pick(kmsg_pick, [1.0])),
    "close_while_opening_leased_file": Case(close_after_pick(leased_pick, [2.0])),
    "close_while_loading_huge_frames": Case(close_after_pick(bomb_pick, [0.5, 2.0, 4.0])),
    "path_with_cjk_and_spaces": Case(path_with_cjk_and_spaces, wine=True),
    "no_display_says_why": Case(no_display_says_why, x_session=False),
    "too_few_descriptors_says_why": Case(too_few_descriptors_says_why, x_session=False),
}


def end_to_end(wine):
    """The names of the cases that run in an X session on the Linux program,
    or with `wine` on the Windows program, in the order of the table."""
    return [name for name, case in CASES.items() if case.x_session and (case.wine or not wine)]
