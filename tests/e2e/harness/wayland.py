"""A headless Wayland compositor (weston) for one test, its socket in the sandbox's runtime
folder, so the program runs on GTK's Wayland backend with no X server anywhere."""

import os
import subprocess
import time

from .program import end_process


class Weston:
    def __init__(self, sandbox, timeout=60):
        self.socket = f"wayland-brm-{os.getpid()}"
        path = os.path.join(sandbox.runtime_dir, self.socket)
        self.log = sandbox.path("weston.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--shell=kiosk-shell.so",
                 f"--socket={self.socket}", "--idle-time=0", "--no-config"],
                env=sandbox.env(), stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                with open(self.log) as f:
                    raise RuntimeError(f"weston did not start:\n{f.read()[-2000:]}")
            time.sleep(0.05)

    def env(self):
        """What a launch needs to be a Wayland client of this compositor, and of no X server."""
        return {"WAYLAND_DISPLAY": self.socket, "GDK_BACKEND": "wayland", "DISPLAY": None}

    def stop(self):
        end_process(self.process)
