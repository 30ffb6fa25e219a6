"""Entry point of every end-to-end script: `python3 script.py <executable> [unittest args]`."""

import os
import signal
import sys
import unittest

from .session import Session

EXECUTABLE = None


class _Overdue(Exception):
    pass


def _overdue(signum, frame):
    raise _Overdue("test script ran past its time budget")


def main(budget=240):
    """Runs the script's tests with a hard time budget. The budget raises inside the test, so
    every launch, display and server is still torn down (a killed script would leave them)."""
    global EXECUTABLE
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <executable> [unittest arguments]")
    EXECUTABLE = os.path.abspath(sys.argv.pop(1))
    signal.signal(signal.SIGALRM, _overdue)
    signal.signal(signal.SIGTERM, _overdue)
    signal.alarm(budget)
    unittest.main(verbosity=2)


class E2ETest(unittest.TestCase):
    def session(self, **options):
        name = f"{type(self).__name__}.{self._testMethodName}"
        return Session(EXECUTABLE, name, **options)
