"""The desktop around the tray: a `trayer` system tray on the test's display, the tray icon
in it, the menu it opens, a folder handler, and another program holding a key combination."""

import ctypes
import os
import re
import subprocess
import time

from .program import end_process


class Tray:
    """A running `trayer` (an XEmbed system tray host) on the session's display."""

    def __init__(self, session):
        self.x = session.x
        env = session.sandbox.env(session.xvfb.name)
        self.process = subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
             "--height", "32", "--SetDockType", "false", "--SetPartialStrut", "false",
             "--transparent", "false"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        session._stack.callback(self.stop)
        self.panel = self._wait_for_panel()

    def _wait_for_panel(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.x._run("xdotool", "search", "--class", "^trayer$", check=False)
            for window in out.split():
                if self.x._run("xdotool", "getwindowname", window, check=False).strip() == "panel":
                    return int(window)
            time.sleep(0.1)
        raise AssertionError(f"no trayer panel within {timeout}s")

    def icons(self):
        """(window, name) of every icon embedded in the panel; none while a window of the tree
        goes away during the walk (the callers look again)."""
        out = self.x._run("xwininfo", "-tree", "-id", str(self.panel), check=False)
        return [(int(m.group(1), 16), m.group(2))
                for m in re.finditer(r"^\s+(0x[0-9a-f]+) \"([^\"]*)\": \(", out, re.M)]

    def wait_for_icon(self, name, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for window, found in self.icons():
                if found == name:
                    return window
            time.sleep(0.1)
        raise AssertionError(f"no tray icon named {name!r} within {timeout}s: {self.icons()}")

    def click(self, icon, button=1):
        x, y, width, height = self.x.geometry(icon)
        self.x._run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                    "click", str(button))

    def stop(self):
        end_process(self.process)


def popup_menus(x):
    """Geometries of the mapped override-redirect windows a menu pops up in."""
    out = x._run("xwininfo", "-root", "-children")
    found = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+) ", out, re.M):
        attributes = x._run("xwininfo", "-id", window, check=False)
        if "Map State: IsViewable" in attributes and "Override Redirect State: yes" in attributes:
            found.append(int(window, 16))
    return found


def wait_for_popup(x, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        menus = popup_menus(x)
        if menus:
            return menus[0]
        time.sleep(0.1)
    raise AssertionError(f"no menu popped up within {timeout}s")


def wait_for_no_popup(x, timeout=60):
    deadline = time.monotonic() + timeout
    while popup_menus(x):
        if time.monotonic() > deadline:
            raise AssertionError(f"a popup window still shows after {timeout}s")
        time.sleep(0.1)


def capture_folders(sandbox):
    """Folders go to the sandbox's capturing handler too (file manager stand-in)."""
    apps = os.path.join(sandbox.data_home, "applications")
    script = sandbox.path("capture-url")
    with open(os.path.join(apps, "capture-folder.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Capture folders\n"
                f"Exec={script} %u\nMimeType=inode/directory;\nNoDisplay=true\n")
    subprocess.run(["xdg-mime", "default", "capture-folder.desktop", "inode/directory"],
                   env=sandbox.env(), check=True, timeout=30, capture_output=True)


class HeldCombination:
    """Another X client holding a key combination, as a second program would."""

    CONTROL, SHIFT, ALT = 1 << 2, 1 << 0, 1 << 3

    def __init__(self, display, key, modifiers):
        self.xlib = xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XStringToKeysym.restype = ctypes.c_ulong
        xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                                  ctypes.c_int, ctypes.c_int, ctypes.c_int]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = xlib.XOpenDisplay(display.encode())
        if not self.display:
            raise AssertionError(f"cannot open display {display}")
        keycode = xlib.XKeysymToKeycode(self.display, xlib.XStringToKeysym(key.encode()))
        root = xlib.XDefaultRootWindow(self.display)
        xlib.XGrabKey(self.display, keycode, modifiers, root, 0, 1, 1)  # GrabModeAsync
        xlib.XSync(self.display, 0)

    def release(self):
        if self.display:
            self.xlib.XCloseDisplay(self.display)
            self.display = None
