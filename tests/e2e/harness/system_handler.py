"""A system handler for web, mail and the program's own addresses that only records what it was asked to open.

A bare machine has no default http handler, so GIO would fail to open anything; this one is
registered in the sandbox's own XDG directories and writes each address to a capture file."""

import os
import subprocess
import time

SCHEMES = ("http", "https", "mailto", "tel")


class CapturedHandler:
    def __init__(self, sandbox, extra_schemes=()):
        """`extra_schemes` are claimed too, such as the program's own, which an installed
        program would otherwise take."""
        self.sandbox = sandbox
        schemes = SCHEMES + tuple(extra_schemes)
        self.capture_file = sandbox.path("captured-urls")
        script = sandbox.path("capture-url")
        with open(script, "w") as f:
            f.write(f'#!/bin/sh\nfor a in "$@"; do printf \'%s\\n\' "$a" >> \'{self.capture_file}\'; done\n')
        os.chmod(script, 0o755)
        apps = os.path.join(sandbox.data_home, "applications")
        os.makedirs(apps, exist_ok=True)
        mime_types = ";".join(f"x-scheme-handler/{s}" for s in schemes)
        with open(os.path.join(apps, "capture.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Capture\n"
                    f"Exec={script} %u\nMimeType={mime_types};\nNoDisplay=true\n")
        env = sandbox.env()
        subprocess.run(["xdg-mime", "default", "capture.desktop"]
                       + [f"x-scheme-handler/{s}" for s in schemes],
                       env=env, check=True, timeout=30, capture_output=True)

    def captured(self):
        try:
            with open(self.capture_file) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, url, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if url in self.captured():
                return
            time.sleep(0.05)
        raise AssertionError(f"{url} not handed to the system handler within {timeout}s; "
                             f"captured: {self.captured()}")
