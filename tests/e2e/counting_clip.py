"""The counting clip, which tells from a screenshot which text frame the
window shows: how it is drawn, how a screenshot of it is read, and how many
text frames went by while it played.

Its nearly black text frames each show a small block in the next of 16 x 4
places. Drawn 80 x 40 (a place every 4 pixels, the block 2 x 2) and shown
640 x 360, as text frames of 92 cells (184 characters) by 51 rows. Every
nearly black frame also shows two marks of the same size: one above the top
left place, one below the bottom right place. Where the block lies between
them gives its place, without knowing the font: a space may be narrower than
the characters that the block is drawn with (as under Wine), but every mark
and block is preceded in its rows by spaces only. All of it lies in the top
two thirds of the text frame, which the window shows with any font, and
right of the caret at the top left (pictures.CARET_MARGIN)."""

import os
import time

from checks import check
from clips import ffmpeg
from pictures import BRIGHT, DARK, ink_groups, row_pitch

COUNT_COLUMNS, COUNT_ROWS = 16, 4
COUNT_PERIOD = 2 * COUNT_COLUMNS * COUNT_ROWS  # text frames, bright ones included
COUNT_DRAWN = (80, 40)
COUNT_LEFT, COUNT_TOP = 9, 7  # the top left place, drawn
COUNT_PITCH = 4  # drawn pixels from one place to the next
COUNT_MARKS = ((COUNT_LEFT, COUNT_TOP - 6),
               (COUNT_LEFT + COUNT_PITCH * (COUNT_COLUMNS - 1), COUNT_TOP + COUNT_PITCH * (COUNT_ROWS - 1) + 6))


def counting_clip(path, frames):
    """A clip whose text frames alternate as those of clips.alternating_clip
    do, the nearly black ones each with a block at the place of its number
    and the two marks."""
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


def counted(picture, pitch):
    """The number (modulo COUNT_PERIOD) of the counting clip's nearly black
    text frame in a screenshot whose rows of text are `pitch` pixels apart."""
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


def count_frames(session, window, seconds):
    """Watches the counting clip play in `window` for about `seconds`;
    returns how many text frames went by between the first and the last
    nearly black screenshot, the seconds between them, and by how many
    seconds that may be off (the time a screenshot takes)."""
    pitch = None
    seen = []  # (moment, uncertainty, number)
    picture = os.path.join(session.dir, "count.miff")
    end = time.monotonic() + seconds
    while time.monotonic() < end or len(seen) < 2:
        check(time.monotonic() < end + 30, "no two nearly black text frames seen")
        before = time.monotonic()
        session.shot(window, picture)
        after = time.monotonic()
        level = float(session.x("convert", picture, "-format", "%[fx:mean]", "info:"))
        if level > BRIGHT and pitch is None:
            pitch = row_pitch(picture)
        elif level < DARK and pitch is not None:
            seen.append(((before + after) / 2, (after - before) / 2, counted(picture, pitch)))
    went_by = sum((b[2] - a[2]) % COUNT_PERIOD for a, b in zip(seen, seen[1:]))
    return went_by, seen[-1][0] - seen[0][0], seen[0][1] + seen[-1][1]
