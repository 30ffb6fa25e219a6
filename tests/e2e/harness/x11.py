"""The window as a user sees it: found by title, measured, shot, clicked and closed."""

import ctypes
import re
import subprocess
import time


class X11:
    def __init__(self, display):
        self.display = display
        self.env = {"DISPLAY": display, "PATH": "/usr/bin:/bin"}

    def _run(self, *argv, timeout=10, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr}")
        return result.stdout

    def find_window(self, title, timeout=60):
        """The id of the visible window whose title is exactly `title`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self._run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$",
                            check=False)
            ids = [int(w) for w in out.split()]
            if ids:
                return ids[0]
            time.sleep(0.1)
        raise AssertionError(f"no visible window titled {title!r} within {timeout}s")

    def windows(self, title_pattern):
        out = self._run("xdotool", "search", "--onlyvisible", "--name", title_pattern, check=False)
        return [int(w) for w in out.split()]

    def title(self, window):
        return self._run("xdotool", "getwindowname", str(window)).rstrip("\n")

    def geometry(self, window):
        """(x, y, width, height) of the window as the X server has it."""
        out = self._run("xwininfo", "-id", str(window))
        field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def min_size_hint(self, window):
        """The minimum size the window asks a window manager to keep, or None."""
        out = self._run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
        match = re.search(r"minimum size: (\d+) by (\d+)", out)
        return (int(match.group(1)), int(match.group(2))) if match else None

    def resize(self, window, width, height):
        self._run("xdotool", "windowsize", str(window), str(width), str(height))

    def click(self, window, x, y, button=1, modifier=None):
        """A click, with `modifier` ("ctrl", "shift", ...) held down around it."""
        held = ["keydown", modifier] if modifier else []
        released = ["keyup", modifier] if modifier else []
        self._run("xdotool", "mousemove", "--window", str(window), str(x), str(y), *held,
                  "click", str(button), *released)

    def key(self, *keys, window=None):
        argv = ["xdotool", "key"]
        if window is not None:
            argv += ["--window", str(window)]
        self._run(*argv, *keys)

    def pixel(self, path, x, y):
        """The colour of one pixel of a screenshot, as "#RRGGBB"."""
        out = self._run("convert", path, "-crop", f"1x1+{x}+{y}", "txt:-")
        return re.search(r"#[0-9A-Fa-f]{6}", out).group(0).upper()

    def screenshot(self, path):
        self._run("import", "-window", "root", path, timeout=30)

    def close(self, window):
        """What a window manager does for the close button: a WM_DELETE_WINDOW message."""
        _send_wm_delete(self.display, window)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def _send_wm_delete(display_name, window):
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open display {display_name}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.display = display
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise AssertionError("XSendEvent failed")
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


def colours_in(shot, x, y, width, height):
    """Every colour in one rectangle of a screenshot, as "#RRGGBB"."""
    out = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                          "-format", "%c", "histogram:info:-"], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    return {c.upper() for c in re.findall(r"#[0-9A-Fa-f]{6}", out)}
