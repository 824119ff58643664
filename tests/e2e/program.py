"""The program under test: what it shows (its titles, the size of its window
area, its pace), and how the harness starts it: a Linux program as it is, a
Windows program under Wine, or a Windows shortcut (.lnk) through Wine's
shell, as a click on it would. What differs under Wine is kept here."""

import contextlib
import os
import re
import signal
import subprocess
import time

import shell_link
from checks import check, wait_until
from processes import die_with_parent

TITLE = "ZUX"
DIALOG_TITLE = "请选择视频文件"
CLIENT_SIZE = (1283, 721)
PACE = 0.125  # seconds per text frame


class Program:
    """The program at `path`; with `wine`, a Windows program (or a shortcut
    to one) that Wine runs in the prefix that WINEPREFIX names, booted
    beforehand."""

    def __init__(self, path, wine=False):
        self.path = path
        self.wine = wine

    def is_shortcut(self):
        return self.wine and self.path.lower().endswith(".lnk")

    def start(self, env, cwd, stdout, stderr, procs):
        """Starts the program in the environment `env` and the folder `cwd`,
        its output going to the files `stdout` and `stderr`. Appends each
        process that it starts to `procs` as it starts it, so that a failed
        start leaves nothing behind; returns the program (used as a
        subprocess.Popen is)."""
        env = dict(env)
        command = [self.path]
        if self.wine:
            env["WINEDEBUG"] = "-all"
            # Wine's menu builder would write desktop entries into the home.
            env["WINEDLLOVERRIDES"] = "winemenubuilder.exe=d"
            command = ["wine", self.path]
            if self.is_shortcut():
                command = ["wine", "start", "/unix", self.path]
        with open(stdout, "wb") as out, open(stderr, "wb") as err:
            procs.append(subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                          stdout=out, stderr=err, preexec_fn=die_with_parent))
        if self.is_shortcut():
            # The shell starts the program and returns at once.
            procs.append(ShellStarted(shell_link.read(self.path).target, procs[-1]))
        return procs[-1]

    def end_wine(self):
        """Ends Wine's own processes of this run (its server, its desktop),
        which outlive the program."""
        if self.wine:
            subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL, capture_output=True)

    def path_for(self, path):
        """A host path as the program names it: Windows programs under Wine
        see the host's files on drive Z:, in a path such as Z:\\tmp\\clip.mp4."""
        return "Z:" + path.replace("/", "\\") if self.wine else path

    def own_output(self, text):
        """The program's output (bytes) without what Wine's loader says for
        itself ("wine: ...")."""
        return re.sub(rb"^wine: .*\n?", b"", text, flags=re.M) if self.wine else text


class ShellStarted:
    """The Windows program that Wine's shell started from a shortcut, found
    among Wine's processes by its Windows path; used as the program's
    subprocess.Popen is. It is no child of this script, so its exit status
    cannot be read: once it has ended, poll() and wait() give UNKNOWN."""

    UNKNOWN = "unknown"

    def __init__(self, target, shell):
        def started():
            ended = shell.poll()
            check(ended in (None, 0), f"Wine's shell failed to open the shortcut: status {ended}")
            return self._find(target)
        self.pid = wait_until(f"Wine to start {target}", started, 60)

    @staticmethod
    def _find(target):
        prefix = f"WINEPREFIX={os.environ.get('WINEPREFIX', '')}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            with contextlib.suppress(OSError):
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().split(b"\0")[0].decode(errors="replace")
                with open(f"/proc/{pid}/environ", "rb") as f:
                    environment = f.read().split(b"\0")
                if command.lower() == target.lower() and prefix in environment:
                    return int(pid)
        return None

    def poll(self):
        return None if os.path.exists(f"/proc/{self.pid}") else self.UNKNOWN

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() > deadline:
                raise subprocess.TimeoutExpired(f"pid {self.pid}", timeout)
            time.sleep(0.05)
        return self.UNKNOWN

    def terminate(self):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self.pid, signal.SIGKILL)
