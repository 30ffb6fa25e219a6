"""Everything one test needs around the executable, torn down in reverse order even when the
test fails: sandbox, display, fixture servers, captured system handler, launches."""

import contextlib
import os
import shutil
import time

from .display import Xvfb
from .fixture_server import FixtureServer, Reports
from .program import Program
from .sandbox import Sandbox
from .session_bus import SessionBus
from .system_handler import CapturedHandler
from .x11 import X11


def artifacts_dir():
    path = os.environ.get("BRM_E2E_ARTIFACTS") or "/tmp/brm-e2e-artifacts"
    os.makedirs(path, exist_ok=True)
    return path


class Session:
    def __init__(self, executable, name, display=True, fixture=True, app_port=0,
                 app_host="127.0.0.1", app_root=None):
        self.executable = executable
        self.name = name
        self._want_display = display
        self._want_fixture = fixture
        self._app_port = app_port
        self._app_host = app_host
        self._app_root = app_root
        self._stack = contextlib.ExitStack()
        self._launches = []
        self.xvfb = self.x = None
        self.reports = self.app = self.other = None

    def __enter__(self):
        try:
            self.sandbox = self.new_sandbox()
            if self._want_display:
                self.xvfb = Xvfb()
                self._stack.callback(self.xvfb.stop)
                self.x = X11(self.xvfb.name)
            if self._want_fixture:
                self.reports = Reports()
                root = {"root": self._app_root} if self._app_root else {}
                self.app = FixtureServer("app", self.reports, self._app_port, self._app_host,
                                         **root)
                self._stack.callback(self.app.stop)
                self.other = FixtureServer("other", self.reports)
                self._stack.callback(self.other.stop)
            return self
        except BaseException:
            self._stack.close()
            raise

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def new_sandbox(self, extra_schemes=()):
        """A further private home with its own captured handler, for a launch that must not
        meet the others (single instance, log file). The handler also takes `extra_schemes`."""
        sandbox = Sandbox(self.name)
        self._stack.callback(sandbox.cleanup)
        sandbox.handler = CapturedHandler(sandbox, extra_schemes)
        bus = SessionBus(sandbox)
        self._stack.callback(bus.stop)
        sandbox.bus_address = bus.address
        return sandbox

    @property
    def handler(self):
        return self.sandbox.handler

    def launch(self, args=(), env=None, app_url="fixture", sandbox=None, argv0=None,
               through=None):
        """Starts the executable. `app_url` "fixture" means the app server's root; None leaves
        BRM_DESKTOP_APP_URL unset. In `env`, a value of None removes the variable. `through`
        is a shell command that starts the executable, given to it as "$0"."""
        sandbox = sandbox or self.sandbox
        full_env = sandbox.env(self.xvfb.name if self.xvfb else None)
        if app_url == "fixture":
            app_url = self.app.url()
        if app_url is not None:
            full_env["BRM_DESKTOP_APP_URL"] = app_url
        for key, value in (env or {}).items():
            if value is None:
                full_env.pop(key, None)
            else:
                full_env[key] = value
        name = f"launch{len(self._launches) + 1}"
        if through:
            program = Program(["sh", "-c", through, self.executable, *args], full_env,
                              sandbox.root, name, executable="/bin/sh")
        else:
            program = Program([argv0 or self.executable, *args], full_env, sandbox.root, name,
                              executable=self.executable)
        self._launches.append(program)
        self._stack.callback(self._keep_output, program, name)
        self._stack.callback(program.stop)
        return program

    def report(self, timeout=60, since=0, **fields):
        """Waits for a page's report; a miss shows what the launches printed."""
        try:
            return self.reports.wait_for(timeout=timeout, since=since, **fields)
        except AssertionError as miss:
            outputs = "\n".join(p.describe() for p in self._launches)
            raise AssertionError(f"{miss}\n{outputs}") from None

    def _keep_output(self, program, name):
        target = os.path.join(artifacts_dir(), self.name)
        os.makedirs(target, exist_ok=True)
        for path, suffix in ((program.stdout_path, "stdout"), (program.stderr_path, "stderr")):
            shutil.copyfile(path, os.path.join(target, f"{name}.{suffix}"))

    def screenshot(self, label, settle=0.7):
        # A report can arrive before the page is painted.
        time.sleep(settle)
        # Taken into the session's own folder, as another run of the same test may be taking
        # one of its own at the same time; a copy is kept with the artifacts.
        path = os.path.join(self.sandbox.root, f"screenshot-{label}.png")
        self.x.screenshot(path)
        shutil.copyfile(path, os.path.join(artifacts_dir(), f"{self.name}-{label}.png"))
        return path
