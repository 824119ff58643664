"""What the test scripts share: a failed check, and running a command with
both of its output streams together, as text."""

import subprocess


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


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
