"""A real notification server (dunst) on a sandbox's private session bus and display, which
prints every notification it is sent; `wait_for(summary)` waits for one."""

import re
import subprocess
import tempfile
import time

from .program import end_process


class NotificationServer:
    def __init__(self, sandbox, display):
        self._output = tempfile.TemporaryFile(mode="w+", dir=sandbox.root)
        self.process = subprocess.Popen(["dunst", "-print"], env=sandbox.env(display),
                                        stdout=self._output, stderr=subprocess.DEVNULL,
                                        start_new_session=True)

    def printed(self):
        self._output.seek(0)
        return self._output.read()

    def summaries(self):
        return re.findall(r"^\s*summary: '(.*)'$", self.printed(), re.M)

    def bodies(self):
        return re.findall(r"^\s*body: '(.*)'$", self.printed(), re.M)

    def wait_for(self, summary, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if summary in self.summaries():
                return
            time.sleep(0.1)
        raise AssertionError(f"no notification {summary!r}; the server printed: {self.printed()}")

    def stop(self):
        end_process(self.process)
        self._output.close()
