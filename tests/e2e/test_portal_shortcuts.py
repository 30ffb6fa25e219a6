"""Ctrl+Shift+Alt+I and Ctrl+Shift+Alt+L on a Wayland display, where no program may grab keys:
bound through a GlobalShortcuts portal of the test's own on the private session bus, the
program a client of a headless weston. A refused bind and a missing portal each give the one
warning line."""

import re
import time

import harness
from harness.desktop_service import DesktopService
from harness.shell_output import START_LINE, inspector_record
from harness.tray import capture_folders
from harness.wayland import Weston

OPENED, CLOSED = inspector_record(opened=True), inspector_record(opened=False)
WARNING = (r"^\[[^]]+\]\[[^]]+\]\[brindlemarsh_desktop_lib\]\[WARN\] "
           r"global shortcut registration failed: (?P<error>.*)$")
BOTH = [["ctrl-shift-alt-i", "Ctrl+Shift+Alt+I", "CTRL+SHIFT+ALT+i"],
        ["ctrl-shift-alt-l", "Ctrl+Shift+Alt+L", "CTRL+SHIFT+ALT+l"]]


def count(pattern, text):
    return len(re.findall(pattern, text, re.M))


class PortalShortcutsTest(harness.E2ETest):
    def start(self, s, portal_args=None, args=()):
        weston = Weston(s.sandbox)
        s._stack.callback(weston.stop)
        portal = None
        if portal_args is not None:
            portal = DesktopService(s.sandbox, "shortcuts_portal.py", *portal_args)
            s._stack.callback(portal.stop)
        program = s.launch(args=args, env=weston.env())
        program.wait_for_stdout(START_LINE)
        return portal, program

    def wait_count(self, program, pattern, n, timeout=60):
        deadline = time.monotonic() + timeout
        while count(pattern, program.stdout()) < n:
            if time.monotonic() > deadline:
                self.fail(f"{n} x /{pattern}/ not seen within {timeout}s\n{program.describe()}")
            time.sleep(0.05)

    def live_sessions(self, portal):
        return [session["bound"] for session in portal("sessions").values()
                if not session["closed"]]

    def test_both_bound_in_one_session_and_activated_toggles_the_inspector(self):
        with self.session(display=False) as s:
            capture_folders(s.sandbox)
            portal, program = self.start(s, [], args=["--debug"])
            self.wait_count(program, OPENED, 1)
            self.assertEqual(self.live_sessions(portal), [BOTH])
            self.assertEqual(count(WARNING, program.stdout()), 0)

            portal("activate", id="ctrl-shift-alt-i")
            self.wait_count(program, CLOSED, 1)
            # Held: a repeated activation before the release toggles nothing.
            portal("activate", id="ctrl-shift-alt-i")
            portal("deactivate", id="ctrl-shift-alt-i")
            portal("activate", id="ctrl-shift-alt-i")
            self.wait_count(program, OPENED, 2)
            portal("deactivate", id="ctrl-shift-alt-i")
            time.sleep(1)
            self.assertEqual((count(OPENED, program.stdout()), count(CLOSED, program.stdout())),
                             (2, 1))

            portal("activate", id="ctrl-shift-alt-l")
            s.handler.wait_for(s.sandbox.log_dir)

    def test_a_refused_bind_or_no_portal_gives_one_warning(self):
        # (portal arguments or None for no portal, the warning's text)
        cases = [
            (["--refuse"], r"the desktop portal refused BindShortcuts"),
            (None, r"global shortcuts need an X11 display or the desktop portal's "
                   r"GlobalShortcuts: .+"),
        ]
        for portal_args, warning in cases:
            with self.subTest(portal=portal_args), self.session(display=False) as s:
                portal, program = self.start(s, portal_args)
                warnings = re.findall(WARNING, program.stdout(), re.M)
                self.assertEqual(len(warnings), 1, program.stdout())
                self.assertRegex(warnings[0], f"^{warning}$")
                if portal:
                    # Ctrl+Shift+Alt+L was never tried after the first refusal.
                    binds = [entry for entry in portal("log") if entry[0] == "BindShortcuts"]
                    self.assertEqual(len(binds), 1, portal("log"))
                    self.assertEqual(self.live_sessions(portal), [])


if __name__ == "__main__":
    harness.main(budget=150)
