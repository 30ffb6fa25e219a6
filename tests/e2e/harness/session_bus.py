"""A private D-Bus session bus, so nothing autolaunches one per process and no host service
(accessibility bus, desktop portals) takes part. Its service files come from the sandbox's
XDG_DATA_DIRS, which holds none."""

import os
import select
import subprocess

from .program import end_process


class SessionBus:
    def __init__(self, sandbox, timeout=60):
        read_end, write_end = os.pipe()
        env = sandbox.env()
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--address=unix:path={sandbox.path('session-bus')}", f"--print-address={write_end}"],
            pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        try:
            ready, _, _ = select.select([read_end], [], [], timeout)
            self.address = os.read(read_end, 4096).decode().strip() if ready else ""
        finally:
            os.close(read_end)
        if not self.address:
            self.stop()
            raise RuntimeError("the session bus did not start")

    def stop(self):
        end_process(self.process)
