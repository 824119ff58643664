#!/usr/bin/env python3
"""Writes a zip again so that the same files give the same bytes.

    rewrite_zip.py ZIP [TIME]

The members keep their names and contents, and take: the order of their
names (not the order a folder happened to be read in), TIME (seconds since
the epoch; without it, the clock's) as their time, the modes 755 for folders
and files marked executable and 644 for the rest (not the umask's), and no
extra fields (the one who packed them, times beyond the one above). ZIP is
replaced only once the new one is written whole.
"""

import os
import sys
import time
import zipfile

# The earliest time a zip's MS-DOS date can hold.
EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC
UNIX = 3  # the "made by" system whose modes unzip restores
MS_DOS_FOLDER = 0x10


def member_like(old, date_time):
    """A fresh entry for the member `old`, with fixed time and mode."""
    info = zipfile.ZipInfo(old.filename, date_time)
    info.create_system = UNIX
    mode = old.external_attr >> 16
    if old.is_dir():
        info.external_attr = (0o40755 << 16) | MS_DOS_FOLDER
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.external_attr = (0o100755 if mode & 0o111 else 0o100644) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def rewrite(path, seconds):
    date_time = time.gmtime(max(seconds, EARLIEST))[:6]
    part = path + ".part"
    with zipfile.ZipFile(path) as old, zipfile.ZipFile(part, "w") as new:
        for member in sorted(old.infolist(), key=lambda m: m.filename):
            new.writestr(member_like(member, date_time), old.read(member), compresslevel=9)
    os.replace(part, path)


def main(args):
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    seconds = int(args[1]) if len(args) == 2 and args[1] else int(time.time())
    rewrite(args[0], seconds)


if __name__ == "__main__":
    main(sys.argv[1:])
