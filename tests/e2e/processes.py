"""The harness's children: started so that they end with it, and ended in
order, also when they do not end by themselves."""

import ctypes
import signal
import subprocess

# Seconds that a child has to end after SIGTERM before it gets SIGKILL.
GRACE = 5


def die_with_parent():
    """Run in each child before it starts: it gets SIGTERM when this script
    ends, even when the script is killed outright (a CTest timeout)."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def end_all(procs):
    """Ends the processes that still run, the last started first."""
    for proc in reversed(procs):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(GRACE)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
