"""The shell's own texts on its outputs, and which other stderr lines belong to the toolkit."""

import re

USER_AGENT = "BrindlemarshDesktop/0.1.0 (compatible; Brindlemarsh Desktop)"
DEFAULT_APP_URL = "https://brindlemarsh.app"
BANNER = ("Brindlemarsh desktop: diagnostics enabled (BRM_DESKTOP_DEBUG or --devtools). "
          "Logs: shell LogDir; inspector: tray, Ctrl+Shift+Alt+I, or brindlemarsh://devtools")

START_LINE = (r"^\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[brindlemarsh_desktop_lib\]\[INFO\] "
              r"Brindlemarsh desktop started; app_url=(?P<app_url>.*) "
              r"diagnostics=(?P<diagnostics>true|false) updater=true$")



def inspector_record(opened=True, label="main"):
    """The framework's Debug record of an inspector opening or closing (diagnostics mode)."""
    state = "opened" if opened else "closed"
    return rf"^\[[^]]+\]\[[^]]+\]\[[^]]+\]\[DEBUG\] inspector of window `{label}` {state}$"


# GLib's log handler ("(prog:12): Gtk-WARNING **: ..." or "** (prog:12): WARNING **: ..."), the
# blank line it puts before some of them, and the GL driver's own notices.
_TOOLKIT = re.compile(
    r"^(\s*$"
    r"|(\*\* )?\([^()\s]+:\d+\): ([\w.-]+-)?(WARNING|CRITICAL|Message|INFO|DEBUG) \*\*"
    r"|libEGL warning:|MESA:|Can't find a11y bus)")


def own_stderr_lines(text):
    """Standard error without the lines that the toolkit writes on its own."""
    return [line for line in text.splitlines() if not _TOOLKIT.match(line)]
