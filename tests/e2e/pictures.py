"""Reading screenshots of the program: how bright its window is, where the
rows of text and the groups of ink in it are, whether two pictures show the
same, and whether a window shows the program's own icon. ImageMagick does
the pixel work."""

import os
import re
import subprocess

from checks import check
from program import CLIENT_SIZE

# Mean brightness (0..1) of the window: a black text frame shows at most a
# caret; a frame of '(' characters is around 0.09.
DARK = 0.005
BRIGHT = 0.03
MIDDLE = 0.015
# Pixels by which two screenshots of a dialog may differ and still show the
# same: the caret of its name field (1 x 16 pixels) may blink between them.
CARET_PIXELS = 40
# Left of this the window may show the text area's caret, which ink_groups
# leaves out.
CARET_MARGIN = 60

# The drawing that the Windows program's icon is made from.
ICON_SVG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "velbo.svg")


def differing_pixels(picture, other):
    """How many pixels of two pictures of the same size differ by more than
    a fifth of the range (anti-aliasing noise aside)."""
    run = subprocess.run(["compare", "-metric", "AE", "-fuzz", "20%", picture, other, "null:"],
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    check(run.returncode in (0, 1), f"compare failed: {run.stderr}")
    return int(float(run.stderr.split()[0]))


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


def check_icon(pictures):
    """The window shows the program's own icon, drawn from data/velbo.svg,
    at 32 x 32 pixels: Windows gives a program's windows the icon that the
    program holds, and Wine hands it on to the X server. `pictures` are the
    window's icons, {(width, height): [ARGB value per pixel]}. Colours may
    differ by rounding (compared premultiplied by their opacity, so that the
    colour of what is transparent does not count); Windows' generic program
    icon differs everywhere."""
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
