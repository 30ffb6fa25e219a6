"""A private Xvfb server for one test."""

import fcntl
import os
import select
import subprocess
import time

from .program import end_process

SCREEN = "1600x1000x24"


class Xvfb:
    def __init__(self, start_timeout=60):
        self.process = None
        self.number = None
        self._claim = None
        first = 100 + os.getpid() % 400
        for offset in range(400):
            number = 100 + (first - 100 + offset) % 400
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            # The server's own lock file does not stop two servers started at the same moment
            # from both reporting the display as theirs; a held claim does.
            claim = _claim(number)
            if claim is None:
                continue
            if self._start(number, start_timeout):
                self._claim = claim
                return
            os.close(claim)
        raise RuntimeError("no free X display found")

    @property
    def name(self):
        return f":{self.number}"

    def _start(self, number, timeout):
        # -displayfd tells when the server accepts connections; a lost race for the lock file
        # shows as the server exiting before it writes.
        read_end, write_end = os.pipe()
        process = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset",
             "-displayfd", str(write_end)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        try:
            deadline = time.monotonic() + timeout
            text = b""
            while time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], 0.2)
                if ready:
                    chunk = os.read(read_end, 64)
                    text += chunk
                    # The server writes the number and then a line feed; closing the pipe
                    # before the line feed arrives makes the server give up.
                    if chunk and not text.endswith(b"\n"):
                        continue
                    if text.strip() == str(number).encode():
                        self.process, self.number = process, number
                        return True
                    break
                if process.poll() is not None:
                    break
        finally:
            os.close(read_end)
        end_process(process)
        return False

    def stop(self):
        if self.process is not None:
            end_process(self.process)
            self.process = None
        if self._claim is not None:
            os.close(self._claim)
            self._claim = None


def _claim(number):
    fd = os.open(f"/tmp/.brm-e2e-display-{number}.claim", os.O_RDWR | os.O_CREAT, 0o600)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        os.close(fd)
        return None
    return fd

