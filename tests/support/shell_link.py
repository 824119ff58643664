"""Reads a Windows shortcut (.lnk, the Shell Link format): its target, the
folder it starts in, its arguments and its icon, as Windows' shell would
start it."""

import struct
from dataclasses import dataclass

HAS_TARGET_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80


@dataclass
class ShellLink:
    target: str  # the Windows path of what the shortcut starts
    working_dir: str
    arguments: str
    icon: str
    icon_index: int


def _id_list_path(items):
    """The path that an item ID list names: a drive item ("C:\\") and then
    one file-system item per folder and file. Each file-system item ends
    with the offset of an extension block whose last string is the item's
    long (Unicode) name; the short name before it may have lost characters
    that the ANSI code page lacks."""
    parts = []
    for item in items:
        kind = item[0] & 0x70
        if kind == 0x20:  # a drive
            parts.append(item[1:].split(b"\0")[0].decode("ascii").rstrip("\\"))
        elif kind == 0x30:  # a folder or a file
            (extension,) = struct.unpack_from("<H", item, len(item) - 2)
            block = item[extension - 2:len(item) - 2]  # item offsets count the size field
            names = block[:len(block) - len(block) % 2].decode("utf-16-le", errors="replace").split("\0")
            parts.append([n for n in names if n][-1])
    return "\\".join(parts)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    (header_size,) = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        raise ValueError(f"{path} is no shortcut")
    (flags,) = struct.unpack_from("<I", data, 0x14)
    (icon_index,) = struct.unpack_from("<i", data, 0x38)
    at = header_size

    target = ""
    if flags & HAS_TARGET_ID_LIST:
        (size,) = struct.unpack_from("<H", data, at)
        at += 2
        end = at + size
        items = []
        while at < end:
            (item_size,) = struct.unpack_from("<H", data, at)
            if item_size == 0:
                break
            items.append(data[at + 2:at + item_size])
            at += item_size
        target = _id_list_path(items[1:])  # the first item is "My Computer"
        at = end
    if flags & HAS_LINK_INFO:
        (size,) = struct.unpack_from("<I", data, at)
        at += size

    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            (count,) = struct.unpack_from("<H", data, at)
            at += 2
            if flags & IS_UNICODE:
                text = data[at:at + 2 * count].decode("utf-16-le")
                at += 2 * count
            else:
                text = data[at:at + count].decode("latin-1")
                at += count
            strings[flag] = text.rstrip("\0")
    return ShellLink(target, strings.get(HAS_WORKING_DIR, ""), strings.get(HAS_ARGUMENTS, ""),
                     strings.get(HAS_ICON_LOCATION, ""), icon_index)
