"""A private home and XDG tree per test, so launches never see each other or the host."""

import os
import shutil
import tempfile

# Variables a sanitizer or coverage build needs to keep working inside the sandbox.
_DEAD_PROXY = "http://127.0.0.1:9"
_PASSED_THROUGH = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "LLVM_PROFILE_FILE")

# The parts of the system data tree the toolkit cannot start without; "applications" is left out
# on purpose so only the captured handler can open addresses.
_SYSTEM_DATA = ("glib-2.0", "mime", "icons", "themes")


class Sandbox:
    def __init__(self, name):
        # Kept short: sockets are made below it, and a socket path has at most 107 bytes.
        self.root = tempfile.mkdtemp(prefix="brm-e2e-")
        self.name = name
        self.home = self._dir("home")
        self.data_home = self._dir("data")
        self.config_home = self._dir("config")
        self.cache_home = self._dir("cache")
        self.runtime_dir = self._dir("runtime", 0o700)
        # XDG_DATA_DIRS points here so no system-wide handler or desktop file takes part.
        self.data_dirs = self._dir("data-dirs")
        self.bus_address = None
        for shared in _SYSTEM_DATA:
            os.symlink(os.path.join("/usr/share", shared), os.path.join(self.data_dirs, shared))

    def _dir(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chmod(path, mode)
        return path

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    @property
    def log_dir(self):
        return os.path.join(self.data_home, "com.brindlemarsh.desktop", "logs")

    @property
    def log_file(self):
        return os.path.join(self.log_dir, "brindlemarsh-desktop.log")

    def env(self, display=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "LANG": "C.UTF-8",
            "XDG_DATA_HOME": self.data_home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_DATA_DIRS": self.data_dirs,
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
            # No accessibility bus here; without this GTK waits for one and warns.
            "NO_AT_BRIDGE": "1",
            # The program checks its release server at start: anything beyond loopback goes to
            # a loopback port where nothing listens, so no test reaches another address.
            "https_proxy": _DEAD_PROXY,
            "http_proxy": _DEAD_PROXY,
            "no_proxy": "127.0.0.0/8,localhost,::1",
        }
        for name in _PASSED_THROUGH:
            if name in os.environ:
                env[name] = os.environ[name]
        if display is not None:
            env["DISPLAY"] = display
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)
