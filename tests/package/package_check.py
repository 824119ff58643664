#!/usr/bin/env python3
"""Checks of the Debian package, judged by Debian's own tools.

    package_check.py make CPACK BUILD_DIR OUT VERSION
        pack BUILD_DIR with CPACK into OUT, check the package's name, unpack
        it into OUT/root
    package_check.py lintian OUT
        no errors from lintian
    package_check.py metadata OUT
        every file in place, the desktop entry and the AppStream data valid,
        the changelog's latest version the package's
    package_check.py apt OUT
        apt resolves what the package needs
    package_check.py depends OUT
        the package depends on Qt, FFmpeg and the C/C++ runtime, none of the
        libraries that a distribution's OpenCV brings
    package_check.py libraries OUT
        the unpacked program and video module load OpenCV from the package's
        own folder, and none of those libraries

Each command but `make` works on what `make` left in OUT; exit status 1 on
failure.
"""

import glob
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, check, must_run, run  # noqa: E402


def the_deb(out):
    debs = glob.glob(os.path.join(out, "*.deb"))
    check(len(debs) == 1, f"expected one .deb in {out}, found {debs}")
    return debs[0]


def make(cpack, build_dir, out, version):
    shutil.rmtree(out, ignore_errors=True)
    must_run([cpack, "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out])
    architecture = must_run(["dpkg", "--print-architecture"]).strip()
    deb = the_deb(out)
    expected = f"velbo_{version}_{architecture}.deb"
    check(os.path.basename(deb) == expected, f"the package is {os.path.basename(deb)}, not {expected}")
    must_run(["dpkg-deb", "-x", deb, os.path.join(out, "root")])
    print(f"made {deb}")


def lintian(out):
    deb = the_deb(out)
    # lintian's exit status also counts warnings and some information;
    # only errors fail this check (warnings kept are listed in docs/design.md).
    _status, report = run(["lintian", "--info", "--display-info", deb])
    print(report, end="")
    errors = [line for line in report.splitlines() if line.startswith("E:")]
    check(not errors, "lintian reports errors:\n" + "\n".join(errors))


def metadata(out):
    root = os.path.join(out, "root")
    usr = os.path.join(root, "usr")
    for path in ("bin/velbo", "share/applications/velbo.desktop",
                 "share/icons/hicolor/scalable/apps/velbo.svg", "share/metainfo/org.example.velbo.metainfo.xml",
                 "share/man/man1/velbo.1.gz", "share/doc/velbo/copyright", "share/doc/velbo/changelog.gz"):
        check(os.path.isfile(os.path.join(usr, path)), f"the package lacks /usr/{path}")
    # The icon at the sizes that desktops ask the theme for, each a PNG of
    # that many pixels square.
    for size in (16, 24, 32, 48, 64, 128, 256):
        path = os.path.join(usr, f"share/icons/hicolor/{size}x{size}/apps/velbo.png")
        check(os.path.isfile(path), f"the package lacks {path[len(root):]}")
        geometry = must_run(["identify", "-format", "%wx%h", path]).strip()
        check(geometry == f"{size}x{size}", f"{path[len(root):]} is {geometry}, not {size}x{size}")

    desktop = os.path.join(usr, "share/applications/velbo.desktop")
    report = must_run(["desktop-file-validate", desktop])
    check(report == "", f"desktop-file-validate complains:\n{report}")
    with open(desktop) as f:
        check("Icon=velbo\n" in f.read(), "the desktop entry does not name the icon velbo")

    metainfo = os.path.join(usr, "share/metainfo/org.example.velbo.metainfo.xml")
    # velbo has no web site to name as its homepage, which Debian 13's
    # AppStream (1.0) asks for, and Debian 12's (0.16) knows nothing of;
    # every other warning fails the check.
    options = ["--no-net"]
    if not must_run(["appstreamcli", "--version"]).split()[-1].startswith("0."):
        options.append("--override=url-homepage-missing=info")
    print(must_run(["appstreamcli", "validate", *options, metainfo]), end="")
    # The whole tree: the metadata together with the desktop entry it names.
    print(must_run(["appstreamcli", "validate-tree", *options, root]), end="")

    # The version is set once, in CMake; the changelog's latest entry must
    # carry it too.
    deb = the_deb(out)
    version = must_run(["dpkg-deb", "-f", deb, "Version"]).strip()
    changelog = os.path.join(usr, "share/doc/velbo/changelog.gz")
    latest = must_run(["dpkg-parsechangelog", "-l", changelog, "-S", "Version"]).strip()
    check(latest == version, f"the changelog's latest entry is for {latest}, the package is {version}")


def apt(out):
    deb = os.path.abspath(the_deb(out))
    report = must_run(["apt-get", "install", "--simulate", deb])
    print(report, end="")
    check("Inst velbo " in report, "apt-get would not install velbo")


# What a distribution's OpenCV, built for every use at once, brings with it
# (hundreds of megabytes); velbo's own OpenCV needs none of it. Matched in
# package names and in library file names.
HEAVY = re.compile(r"opencv|gdal|gstreamer|blas|lapack|tbb|hdf5|poppler|proj|netcdf|gphoto|dc1394|openexr")


def depends(out):
    deb = the_deb(out)
    field = must_run(["dpkg-deb", "-f", deb, "Depends"]).strip()
    print(f"Depends: {field}")
    names = [re.split(r"[ (:]", alternative.strip(), maxsplit=1)[0]
             for dependency in field.split(",") for alternative in dependency.split("|")]
    check(names, "the package depends on nothing")
    heavy = [name for name in names if HEAVY.search(name)]
    check(not heavy, f"the package depends on {', '.join(heavy)}")
    # Qt and FFmpeg, found by dpkg-shlibdeps in what the program and the
    # module link; a package without them would mean the search went wrong.
    for wanted in ("libqt6widgets6", "libavcodec", "libavformat", "libavutil", "libswscale"):
        check(any(name.startswith(wanted) for name in names), f"the package does not depend on {wanted}")


def libraries(out):
    usr = os.path.join(out, "root", "usr")
    own = os.path.join(usr, "lib", "velbo")
    for binary in (os.path.join(usr, "bin", "velbo"), os.path.join(own, "velbo_video.so")):
        report = must_run(["ldd", binary])
        print(f"{binary}:\n{report}", end="")
        loaded = {}
        for line in report.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[1] == "=>":
                loaded[parts[0]] = parts[2]
        missing = [name for name, path in loaded.items() if path == "not"]
        check(not missing, f"{binary} finds no {', '.join(missing)}")
        opencv = {name: path for name, path in loaded.items() if name.startswith("libopencv_")}
        check(opencv, f"{binary} loads no OpenCV library")
        elsewhere = [f"{name} from {path}" for name, path in opencv.items()
                     if os.path.dirname(os.path.realpath(path)) != os.path.realpath(own)]
        check(not elsewhere, f"{binary} loads OpenCV from outside the package: {', '.join(elsewhere)}")
        heavy = [name for name in loaded if HEAVY.search(name) and name not in opencv]
        check(not heavy, f"{binary} loads {', '.join(heavy)}")


def main(argv):
    commands = {"make": (make, 4), "lintian": (lintian, 1), "metadata": (metadata, 1), "apt": (apt, 1),
                "depends": (depends, 1), "libraries": (libraries, 1)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        sys.exit(__doc__)
    command, _count = commands[argv[1]]
    try:
        command(*argv[2:])
    except Failure as failure:
        print(f"FAILED {argv[1]}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
