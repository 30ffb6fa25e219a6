"""The writing end of a FIFO that a launched program reads its commands from."""

import errno
import os
import time


def open_writer(path, timeout=60):
    """Opens `path` for writing once the program has opened it for reading."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError as e:
            if e.errno != errno.ENXIO or time.monotonic() > deadline:
                raise
            time.sleep(0.05)
