"""Ctrl+Shift+Alt+I and Ctrl+Shift+Alt+L pressed with xdotool on the root window's grabs, and
a second program already holding one of them. Diagnostics mode puts the inspector's records on
standard output, so each toggle can be counted there."""

import re
import time

import harness
from harness.shell_output import START_LINE, inspector_record
from harness.tray import HeldCombination, capture_folders

OPENED, CLOSED = inspector_record(opened=True), inspector_record(opened=False)
WARNING = (r"^\[[^]]+\]\[[^]]+\]\[brindlemarsh_desktop_lib\]\[WARN\] "
           r"global shortcut registration failed: (?P<error>.*)$")
CTRL_SHIFT_ALT = HeldCombination.CONTROL | HeldCombination.SHIFT | HeldCombination.ALT


def count(pattern, text):
    return len(re.findall(pattern, text, re.M))


class GlobalShortcutTest(harness.E2ETest):
    def wait_count(self, program, pattern, n, timeout=60):
        deadline = time.monotonic() + timeout
        while count(pattern, program.stdout()) < n:
            if time.monotonic() > deadline:
                self.fail(f"{n} x /{pattern}/ not seen within {timeout}s\n{program.describe()}")
            time.sleep(0.05)

    def test_inspector_toggles_and_comes_forward_and_held_keys_toggle_once(self):
        with self.session() as s:
            program = s.launch(args=["--debug"])
            program.wait_for_stdout(START_LINE)
            self.wait_count(program, OPENED, 1)
            main = s.x.find_window("Brindlemarsh")
            s.x.key("ctrl+shift+alt+i")
            self.wait_count(program, CLOSED, 1)
            # Closing leaves the window where it is; opening brings a hidden one back.
            s.x._run("xdotool", "windowunmap", str(main))
            self.assertNotIn(main, s.x.windows("^Brindlemarsh$"))
            s.x.key("ctrl+shift+alt+i")
            self.wait_count(program, OPENED, 2)
            self.assertEqual(s.x.find_window("Brindlemarsh"), main)

            # Held: the keyboard repeats the press (the test keyboard does not repeat on its own,
            # so the repeats are sent as further presses of the held key). One toggle, and the
            # release none.
            s.x._run("xdotool", "keydown", "ctrl+shift+alt+i")
            for _ in range(5):
                time.sleep(0.1)
                s.x._run("xdotool", "keydown", "i")
            time.sleep(0.5)
            s.x._run("xdotool", "keyup", "i", "alt", "shift", "ctrl")
            self.wait_count(program, CLOSED, 2)
            time.sleep(1)
            self.assertEqual((count(OPENED, program.stdout()), count(CLOSED, program.stdout())),
                             (2, 2))
            self.assertEqual(count(WARNING, program.stdout()), 0)

    def test_log_folder_opens_while_the_window_stays_hidden(self):
        with self.session() as s:
            capture_folders(s.sandbox)
            program = s.launch()
            program.wait_for_stdout(START_LINE)
            main = s.x.find_window("Brindlemarsh")
            s.x._run("xdotool", "windowunmap", str(main))
            s.x.key("ctrl+shift+alt+l")
            s.handler.wait_for(s.sandbox.log_dir)
            time.sleep(0.5)
            self.assertNotIn(main, s.x.windows("^Brindlemarsh$"))

    def test_a_combination_held_elsewhere_gives_one_warning(self):
        with self.session() as s:
            capture_folders(s.sandbox)
            held = HeldCombination(s.xvfb.name, "i", CTRL_SHIFT_ALT)
            try:
                program = s.launch()
                program.wait_for_stdout(START_LINE)
                warnings = re.findall(WARNING, program.stdout(), re.M)
                self.assertEqual(warnings, ["HotKey already registered: Ctrl+Shift+Alt+I"])
                # L was never tried, so it does nothing either.
                s.x.key("ctrl+shift+alt+l")
                time.sleep(1.5)
                self.assertEqual(s.handler.captured(), [])
            finally:
                held.release()

    def test_only_l_held_elsewhere_leaves_i_working(self):
        with self.session() as s:
            held = HeldCombination(s.xvfb.name, "l", CTRL_SHIFT_ALT)
            try:
                program = s.launch(args=["--debug"])
                program.wait_for_stdout(START_LINE)
                self.assertEqual(re.findall(WARNING, program.stdout(), re.M),
                                 ["HotKey already registered: Ctrl+Shift+Alt+L"])
                self.wait_count(program, OPENED, 1)
                s.x.key("ctrl+shift+alt+i")
                self.wait_count(program, CLOSED, 1)
            finally:
                held.release()


if __name__ == "__main__":
    harness.main(budget=110)
