#!/usr/bin/env python3
"""Checks of what Windows users get: the program's resources, the setup
program under Wine, the licences, and the sums of the downloads.

    installer_check.py resources EXE VERSION
        the icon (IDI_ICON1, drawn from data/velbo.svg, in every size) and
        the version details that EXE holds, with VERSION in them
    installer_check.py install SETUP UNZIPPED TEMPLATE PREFIX VERSION [FOLDER]
        a silent install, in PREFIX (a fresh copy of the booted Wine prefix
        TEMPLATE), into Program Files\\velbo or the Windows path FOLDER: the
        files of the unpacked zip UNZIPPED, the Start-menu shortcuts and the
        uninstall entry; PREFIX stays for the cases that run the program
    installer_check.py replace SETUP OLDER UNZIPPED TEMPLATE PREFIX VERSION
        the setup program over an older version (the setup program OLDER)
        and over itself in another folder, then a silent uninstall: nothing
        of velbo is left, not a file, a shortcut or a registry key
    installer_check.py notices VERSION FOLDER...
        each Windows folder holds LICENSE and a licence notice for every DLL
        it ships; FFmpeg's says, rightly, that it is not under the GPL
    installer_check.py checksums DIST VERSION
        DIST/SHA256SUMS lists the Windows downloads, and their sums are right
    installer_check.py screenshot SETUP TEMPLATE PREFIX PICTURE
        not a check: docs/windows.md's picture of the setup program, on its
        licence page, taken on the X display that DISPLAY names

Exit status 1 on failure.
"""

import filecmp
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import shell_link  # noqa: E402
from checks import Failure, check, must_run  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TRIPLE = "x86_64-w64-mingw32"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\velbo"
DEFAULT_FOLDER = r"C:\Program Files\velbo"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\velbo"
VENDOR = "velbo developers"
ICON_SIZES = [16, 24, 32, 48, 64, 256]
NOTICES = ["FFmpeg", "GCC-runtime", "OpenCV", "Qt", "winpthreads", "zlib"]
# Generous: a setup or an uninstall takes seconds, on a busy machine a minute.
WINE_TIMEOUT = 300


def run(args, **kwargs):
    return must_run(args, timeout=WINE_TIMEOUT, **kwargs)


# --- the program's resources -------------------------------------------------

def resources(exe, version):
    with tempfile.TemporaryDirectory() as work:
        group = os.path.join(work, "group.ico")
        run(["wrestool", "--extract", "--type=group_icon", "--name=IDI_ICON1", f"--output={group}", exe])
        check(os.path.exists(group), f"{exe} holds no icon named IDI_ICON1")
        listed = run(["icotool", "--list", group])
        sizes = [(int(w), int(h), int(bits)) for w, h, bits in
                 re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listed)]
        check(sorted(sizes) == [(s, s, 32) for s in ICON_SIZES],
              f"the icon's pictures are {sorted(sizes)}, not 32-bit ones of {ICON_SIZES} pixels")
        print(f"IDI_ICON1: {', '.join(f'{w}x{h}' for w, h, _ in sorted(sizes))}, 32-bit")

        # Each picture is data/velbo.svg drawn at its size.
        run(["icotool", "--extract", f"--output={work}", group])
        for size in ICON_SIZES:
            [picture] = [os.path.join(work, f) for f in os.listdir(work) if f"_{size}x{size}x32" in f]
            drawn = os.path.join(work, f"drawn-{size}.png")
            run(["rsvg-convert", f"--width={size}", f"--height={size}", f"--output={drawn}",
                 os.path.join(SOURCE, "data", "velbo.svg")])
            compared = subprocess.run(["compare", "-metric", "AE", picture, drawn, "null:"],
                                      capture_output=True, text=True, timeout=60)
            differing = compared.stderr.split()[0] if compared.stderr else "?"
            check(compared.returncode == 0 and differing == "0",
                  f"the icon's {size}x{size} picture is not data/velbo.svg drawn at that size: "
                  f"{differing} pixels differ")

    described = run([f"{TRIPLE}-windres", "--input", exe, "--output-format", "rc"])
    numbers = version.replace(".", ", ") + ", 0"
    for line in (f"FILEVERSION {numbers}", f"PRODUCTVERSION {numbers}"):
        check(re.search(rf"^\s*{line}\s*$", described, re.M), f"the version details lack {line}")
    strings = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', described))
    expected = {
        "ProductName": "velbo",
        "FileDescription": "velbo",
        "CompanyName": VENDOR,
        "LegalCopyright": "Copyright (c) 2026 velbo developers; MIT licence",
        "OriginalFilename": "velbo.exe",
        "FileVersion": version,
        "ProductVersion": version,
    }
    for name, value in expected.items():
        check(strings.get(name) == value, f"the version details' {name} is {strings.get(name)!r}, not {value!r}")
        print(f"{name}: {value}")


# --- Wine ----------------------------------------------------------------------

class Prefix:
    """A Wine prefix, fresh from the booted TEMPLATE."""

    def __init__(self, template, path):
        check(os.path.isfile(os.path.join(template, "system.reg")),
              f"no booted Wine prefix in {template} (scripts/windows/test boots it)")
        # Wine takes only an absolute WINEPREFIX.
        self.path = path = os.path.abspath(path)
        self.template = template
        shutil.rmtree(path, ignore_errors=True)
        shutil.copytree(template, path, symlinks=True)
        self.env = dict(os.environ, WINEPREFIX=path, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=")

    def wine(self, *args, cwd=None):
        """Runs a Windows program (in the host's folder CWD, if given) and
        waits for all that it started: an uninstaller, for one, starts a copy
        of itself and returns."""
        out = run(["wine", *args], env=self.env, cwd=cwd)
        run(["wineserver", "-w"], env=self.env)
        return out

    def unix(self, windows_path):
        check(windows_path[:3].upper() == "C:\\", f"{windows_path} is not on drive C:")
        return os.path.join(self.path, "drive_c", *windows_path[3:].split("\\"))

    def install(self, setup, folder=None):
        """Runs SETUP silently, into FOLDER or its default. NSIS takes the
        folder only unquoted and last, and Wine quotes an argument with a
        space in it: so the command line goes through cmd, which runs SETUP
        by its name alone, in its own folder (a checkout's path may hold
        spaces too)."""
        if folder:
            self.wine("cmd", "/c", f"{os.path.basename(setup)} /S /D={folder}",
                      cwd=os.path.dirname(os.path.abspath(setup)))
        else:
            self.wine("Z:" + os.path.abspath(setup).replace("/", "\\"), "/S")

    def uninstall_entry(self):
        """The values of velbo's uninstall entry in the 64-bit registry, or
        None when there is no entry."""
        with tempfile.TemporaryDirectory() as work:
            exported = os.path.join(work, "entry.reg")
            done = subprocess.run(["wine", "reg", "export", UNINSTALL_KEY, "Z:" + exported.replace("/", "\\"),
                                   "/reg:64"], env=self.env, capture_output=True, timeout=WINE_TIMEOUT)
            run(["wineserver", "-w"], env=self.env)
            if done.returncode != 0:
                return None
            with open(exported, encoding="utf-16") as f:
                text = f.read()
        values = {}
        for name, value in re.findall(r'^"((?:[^"\\]|\\.)*)"=(.*)$', text, re.M):
            if value.startswith("dword:"):
                values[name] = int(value[6:], 16)
            else:
                values[name] = re.sub(r"\\(.)", r"\1", value[1:-1])
        return values

    def restart(self):
        """Windows' restart: what was left to be deleted then is deleted."""
        run(["wineboot", "--restart"], env=self.env)
        run(["wineserver", "-w"], env=self.env)


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _dirs, names in os.walk(folder) for name in names)


def check_installed(prefix, unzipped, folder, version):
    """The program is installed in FOLDER, as the setup program installs it."""
    installed = prefix.unix(folder)
    check(os.path.isdir(installed), f"nothing was installed in {folder}")
    expected = files_below(unzipped) + ["Uninstall.exe"]
    found = files_below(installed)
    check(sorted(expected) == found,
          f"{folder} holds {sorted(set(found) - set(expected))} more and "
          f"{sorted(set(expected) - set(found))} fewer files than the zip (and Uninstall.exe)")
    _match, differ, _errors = filecmp.cmpfiles(unzipped, installed, files_below(unzipped), shallow=False)
    check(not differ, f"installed files differ from the zip's: {differ}")
    print(f"{folder}: the zip's {len(expected) - 1} files and Uninstall.exe")

    # The Start-menu entry starts the program, in its folder, with its icon;
    # CPack adds one for the uninstaller.
    menu = prefix.unix(START_MENU)
    entries = sorted(os.listdir(menu)) if os.path.isdir(menu) else []
    check(entries == ["Uninstall.lnk", "velbo.lnk"], f"the Start menu's folder velbo holds {entries}")
    link = shell_link.read(os.path.join(menu, "velbo.lnk"))
    exe = f"{folder}\\velbo.exe"
    for what, value, wanted in (("target", link.target, exe), ("folder", link.working_dir, folder),
                                ("icon", link.icon, exe), ("arguments", link.arguments, "")):
        check(value.lower() == wanted.lower(), f"the shortcut's {what} is {value!r}, not {wanted!r}")
    check(link.icon_index == 0, f"the shortcut shows icon {link.icon_index} of velbo.exe, not its first")
    uninstaller = shell_link.read(os.path.join(menu, "Uninstall.lnk"))
    check(uninstaller.target.lower() == f"{folder}\\Uninstall.exe".lower(),
          f"the uninstaller's shortcut starts {uninstaller.target}")
    print(f"Start menu: velbo.lnk starts {link.target} in {link.working_dir}, with its icon")

    entry = prefix.uninstall_entry()
    check(entry is not None, f"no uninstall entry {UNINSTALL_KEY} in the 64-bit registry")
    uninstaller_path = f"{folder}\\Uninstall.exe"
    expected = {
        "DisplayName": "velbo",
        "DisplayVersion": version,
        "Publisher": VENDOR,
        "DisplayIcon": exe,
        "InstallLocation": folder,
        "UninstallString": f'"{uninstaller_path}"',
        "QuietUninstallString": f'"{uninstaller_path}" /S',
    }
    for name, value in expected.items():
        check(entry.get(name) == value, f"the uninstall entry's {name} is {entry.get(name)!r}, not {value!r}")
        print(f"{name}: {value}")
    size = sum(os.path.getsize(os.path.join(installed, f)) for f in found) / 1024
    estimated = entry.get("EstimatedSize")
    check(isinstance(estimated, int) and abs(estimated - size) <= 0.05 * size + 64,
          f"the uninstall entry's EstimatedSize is {estimated} KiB, the folder holds {size:.0f} KiB")
    print(f"EstimatedSize: {estimated} KiB")


def install(setup, unzipped, template, prefix_path, version, folder=None):
    prefix = Prefix(template, prefix_path)
    prefix.install(setup, folder)
    check_installed(prefix, unzipped, folder or DEFAULT_FOLDER, version)


def replace(setup, older, unzipped, template, prefix_path, version):
    prefix = Prefix(template, prefix_path)
    first = r"C:\velbo 旧版"
    prefix.install(older, first)
    entry = prefix.uninstall_entry()
    check(entry and entry.get("DisplayVersion") != version,
          f"the older setup program installed version {entry and entry.get('DisplayVersion')}")
    print(f"installed {entry['DisplayVersion']} in {first}")

    # Over an older version: into its folder, by default.
    prefix.install(setup)
    check_installed(prefix, unzipped, first, version)

    # Over the same version, into another folder: the first one goes.
    prefix.install(setup, DEFAULT_FOLDER)
    check_installed(prefix, unzipped, DEFAULT_FOLDER, version)
    check(not os.path.exists(prefix.unix(first)), f"{first} is still there after a move to {DEFAULT_FOLDER}")

    # The uninstall, as Windows runs it unattended.
    quiet = prefix.uninstall_entry()["QuietUninstallString"]
    command = re.fullmatch(r'"([^"]+)" (.*)', quiet)
    check(command, f"QuietUninstallString is not a quoted program and its arguments: {quiet}")
    prefix.wine(command.group(1), *command.group(2).split())
    prefix.restart()
    check_nothing_left(prefix)
    print("uninstalled: nothing of velbo is left")
    shutil.rmtree(prefix_path, ignore_errors=True)


def folders_below(folder):
    return {os.path.relpath(root, folder) for root, _dirs, _names in os.walk(folder)}


def check_nothing_left(prefix):
    """The prefix holds no file or folder that its template did not, and its
    registry names neither velbo nor its vendor. Only what is below the
    prefix counts: the checkout itself may lie in a folder named velbo."""
    template_c = os.path.join(prefix.template, "drive_c")
    prefix_c = os.path.join(prefix.path, "drive_c")
    left = sorted(set(files_below(prefix_c)) - set(files_below(template_c)))
    check(not left, f"files left behind: {left}")
    folders = sorted(folder for folder in folders_below(prefix_c) - folders_below(template_c)
                     if "velbo" in folder.lower())
    check(not folders, f"folders left behind: {folders}")
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        with open(os.path.join(prefix.path, hive), encoding="utf-8", errors="replace") as f:
            mentions = [line.strip() for line in f if "velbo" in line.lower()]
        check(not mentions, f"{hive} still names velbo: {mentions[:5]}")


# --- licences and sums ---------------------------------------------------------

def notices(version, *folders):
    for folder in folders:
        with open(os.path.join(SOURCE, "LICENSE"), "rb") as f:
            licence = f.read()
        shipped = os.path.join(folder, "LICENSE")
        check(os.path.isfile(shipped), f"{folder} holds no LICENSE")
        with open(shipped, "rb") as f:
            check(f.read() == licence, f"{shipped} is not velbo's LICENSE")
        notices_dir = os.path.join(folder, "licenses")
        found = sorted(os.listdir(notices_dir)) if os.path.isdir(notices_dir) else []
        check(found == [f"{n}.txt" for n in NOTICES], f"{notices_dir} holds {found}, not the notices of {NOTICES}")

        covered = {}
        for name in NOTICES:
            with open(os.path.join(notices_dir, f"{name}.txt"), encoding="utf-8") as f:
                text = f.read()
            files = re.search(r"^Files: +(.*)$", text, re.M)
            check(files, f"the notice of {name} names no files")
            for dll in files.group(1).split(", "):
                covered[dll] = name
            for heading in ("Licence:", "Source:"):
                check(re.search(rf"^{heading} ", text, re.M), f"the notice of {name} has no {heading}")
            check(re.match(r".* \d+(\.\d+)+", text.splitlines()[0]), f"the notice of {name} names no version")
        dlls = [f.replace(os.sep, "/") for f in files_below(folder) if f.endswith(".dll") and f != "velbo_video.dll"]
        uncovered = sorted(set(dlls) - set(covered))
        check(not uncovered, f"{folder} ships DLLs that no notice names: {uncovered}")
        absent = sorted(set(covered) - set(dlls))
        check(not absent, f"notices name DLLs that {folder} does not ship: {absent}")

        check_ffmpeg_notice(folder)
        print(f"{folder}: LICENSE and the notices of {', '.join(NOTICES)}, covering its {len(dlls)} DLLs")


def check_ffmpeg_notice(folder):
    """FFmpeg's notice says that FFmpeg is not under the GPL, and the
    shipped libavcodec agrees."""
    with open(os.path.join(folder, "licenses", "FFmpeg.txt"), encoding="utf-8") as f:
        text = f.read()
    check("FFmpeg was configured without --enable-gpl and without --enable-nonfree" in text,
          "FFmpeg's notice does not say that it was configured without --enable-gpl and --enable-nonfree")
    [avcodec] = [f for f in os.listdir(folder) if re.fullmatch(r"avcodec-\d+\.dll", f)]
    with open(os.path.join(folder, avcodec), "rb") as f:
        binary = f.read()
    check(b"libavcodec license: LGPL version 2.1 or later" in binary, f"{avcodec} does not say it is under the LGPL")
    configuration = re.search(rb"--prefix=\S+ (--target-os=[^\0]*)", binary)
    check(configuration, f"{avcodec} does not carry its configuration")
    options = configuration.group(1).decode().split()
    check(not {"--enable-gpl", "--enable-nonfree"} & set(options), f"{avcodec} was configured with {options}")
    check(all(option in text for option in options), "FFmpeg's notice does not show the configuration it carries")


def checksums(dist, version):
    with open(os.path.join(dist, "SHA256SUMS")) as f:
        listed = dict(reversed(line.split(None, 1)) for line in f.read().splitlines())
    listed = {name.strip().lstrip("*"): digest for name, digest in listed.items()}
    for name in (f"velbo-{version}-windows-x64.zip", f"velbo-{version}-windows-x64-setup.exe",
                 f"velbo-{version}-windows-x64-sources.tar.xz"):
        check(name in listed, f"SHA256SUMS does not list {name}")
    for name, digest in listed.items():
        sha = hashlib.sha256()
        with open(os.path.join(dist, name), "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                sha.update(block)
        check(sha.hexdigest() == digest, f"the sum of {name} is not the one in SHA256SUMS")
        print(f"{name}: {digest}")


def screenshot(setup, template, prefix_path, picture):
    """The setup program runs in a Wine desktop of its own, in which Wine
    draws the window's frame as Windows would."""
    prefix = Prefix(template, prefix_path)
    env = dict(prefix.env, DISPLAY=os.environ["DISPLAY"])
    shown = subprocess.Popen(["wine", "explorer", "/desktop=velbo,560x440", setup], env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def windows(name):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                              capture_output=True, text=True).stdout.split()
    try:
        deadline = time.monotonic() + 60
        while not windows("^velbo - Wine desktop$"):
            check(time.monotonic() < deadline, "Wine shows no desktop")
            time.sleep(0.2)
        desktop = windows("^velbo - Wine desktop$")[0]
        # The welcome page, then the licence page; each needs a moment to be
        # drawn.
        time.sleep(3)
        run(["xdotool", "windowfocus", "--sync", desktop, "key", "Return"], env=env)
        time.sleep(3)
        run(["import", "-silent", "-window", desktop, "-strip", picture], env=env)
    finally:
        shown.kill()
        subprocess.run(["wineserver", "-k"], env=prefix.env)
        shutil.rmtree(prefix_path, ignore_errors=True)
    print(f"wrote {picture}")


def main(argv):
    commands = {"resources": (resources, 2, 2), "install": (install, 5, 6), "replace": (replace, 6, 6),
                "notices": (notices, 2, 9), "checksums": (checksums, 2, 2), "screenshot": (screenshot, 4, 4)}
    if len(argv) < 2 or argv[1] not in commands or not commands[argv[1]][1] <= len(argv) - 2 <= commands[argv[1]][2]:
        sys.exit(__doc__)
    try:
        commands[argv[1]][0](*argv[2:])
    except Failure as failure:
        print(f"FAILED {argv[1]}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
