"""The files that the cases choose, made at test time: clips encoded with
ffmpeg (one that alternates between black and white, one of huge frames),
small files that are no video, and files that nobody can open for a while."""

import fcntl
import os
import shutil
import signal
import struct
import subprocess
import zlib

from processes import die_with_parent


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


def alternating_clip(path, frames, size="640x360"):
    """A clip whose frames 1-3 are black, 4-6 white, 7-9 black, ...: the
    player keeps frames 1, 4, 7, ... (frame 0 is only a probe), so its text
    frames alternate between all spaces and all '('."""
    colour = "if(mod(floor((N-1)/3),2),255,0)"
    return ffmpeg(path, f"color=black:s=16x16:r=24,format=yuv420p,"
                        f"geq=lum='{colour}':cb=128:cr=128", frames, size)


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


def not_a_video(path):
    """A small text file, which the program cannot open as a video."""
    with open(path, "w") as f:
        f.write("not a video\n")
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
        path = not_a_video(os.path.join(folder, name))
        os.utime(path, (LISTED_MTIME, LISTED_MTIME))
        made.append((name, path))
    return made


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
