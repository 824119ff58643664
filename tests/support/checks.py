"""What the test scripts share: a failed check, a check that cannot be made
here, waiting for a condition, and running a command with both of its
output streams together, as text."""

import subprocess
import time


class Failure(Exception):
    pass


class Skip(Exception):
    """The check cannot be made here; the message says why."""


SKIPPED = 77  # the exit status that tells CTest a test was skipped


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout):
    """Polls `probe` until it returns something truthy, for at most `timeout`
    seconds; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"gave up after {timeout} s waiting for {what}")
        time.sleep(0.05)


def run(args, **kwargs):
    """Runs a command; returns its exit status and its output."""
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace", **kwargs)
    return done.returncode, done.stdout


def must_run(args, **kwargs):
    """Runs a command that must succeed; returns its output."""
    status, out = run(args, **kwargs)
    check(status == 0, f"{' '.join(args)} failed with status {status}:\n{out}")
    return out
