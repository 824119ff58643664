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

Each command but `make` works on what `make` left in OUT; exit status 1 on
failure.
"""

import glob
import os
import shutil
import subprocess
import sys


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(args, **kwargs):
    """Runs a command; returns its exit status and its output, both streams
    together."""
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, **kwargs)
    return done.returncode, done.stdout


def must_run(args, **kwargs):
    status, out = run(args, **kwargs)
    check(status == 0, f"{' '.join(args)} failed with status {status}:\n{out}")
    return out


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
    # only errors fail this check (warnings kept are listed in the README).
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

    desktop = os.path.join(usr, "share/applications/velbo.desktop")
    report = must_run(["desktop-file-validate", desktop])
    check(report == "", f"desktop-file-validate complains:\n{report}")
    with open(desktop) as f:
        check("Icon=velbo\n" in f.read(), "the desktop entry does not name the icon velbo")

    metainfo = os.path.join(usr, "share/metainfo/org.example.velbo.metainfo.xml")
    print(must_run(["appstreamcli", "validate", "--no-net", metainfo]), end="")
    # The whole tree: the metadata together with the desktop entry it names.
    print(must_run(["appstreamcli", "validate-tree", "--no-net", root]), end="")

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


def main(argv):
    commands = {"make": (make, 4), "lintian": (lintian, 1), "metadata": (metadata, 1), "apt": (apt, 1)}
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
