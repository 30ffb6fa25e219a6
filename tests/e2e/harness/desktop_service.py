"""A desktop service of the test's own (tests/e2e/desktop_services) on the session's private
bus: run with the system's Python, which has the GObject bindings, and driven one JSON command
a line."""

import json
import os
import select
import subprocess

from .program import end_process

SERVICES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        "desktop_services")
# Debian's python3-gi serves the system's interpreter, whatever python3 runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"


class DesktopService:
    def __init__(self, sandbox, script, *args, timeout=30):
        self.process = subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(SERVICES, script), *args], env=sandbox.env(),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True, text=True)
        line = self._read_line(timeout)
        if line.strip() != "ready":
            self.stop()
            raise RuntimeError(f"{script} did not start: {line!r} {self.process.stderr.read()}")

    def _read_line(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        return self.process.stdout.readline() if ready else ""

    def __call__(self, cmd, timeout=30, **fields):
        self.process.stdin.write(json.dumps({"cmd": cmd, **fields}) + "\n")
        self.process.stdin.flush()
        line = self._read_line(timeout)
        if not line:
            raise AssertionError(f"{cmd}: no answer within {timeout}s")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError(f"{cmd} {fields}: {answer['error']}")
        return answer["ok"]

    def stop(self):
        if self.process.stdin:
            self.process.stdin.close()
        end_process(self.process)
        self.process.stdout.close()
        self.process.stderr.close()
