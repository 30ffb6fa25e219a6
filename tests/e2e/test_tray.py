"""The tray icon in a real XEmbed tray (`trayer`): embedded under its tooltip, a left click
brings a hidden window `main` back and opens the menu, and each row of the menu does its work,
picked from the keyboard in the order the menu shows them."""

import re
import time

import harness
from harness.shell_output import START_LINE, inspector_record
from harness.tray import Tray, capture_folders, popup_menus, wait_for_no_popup, wait_for_popup


class TrayTest(harness.E2ETest):
    def start(self, s, args=()):
        tray = Tray(s)
        capture_folders(s.sandbox)
        program = s.launch(args=args)
        program.wait_for_stdout(START_LINE)
        icon = tray.wait_for_icon("Brindlemarsh")
        return tray, icon, program

    def pick(self, s, tray, icon, position, button=3):
        """Opens the menu and picks the item at `position` (1 = top) from the keyboard."""
        wait_for_no_popup(s.x)
        tray.click(icon, button)
        wait_for_popup(s.x)
        s.x.key(*["Down"] * position, "Return")
        # Away from the icon, so its tooltip does not come up over the next menu.
        s.x._run("xdotool", "mousemove", "400", "400")

    def test_left_click_brings_main_back_and_opens_the_menu(self):
        with self.session() as s:
            # The icon's window is named after its tooltip, "Brindlemarsh".
            tray, icon, program = self.start(s)
            # Resting the pointer on the icon shows its tooltip (kept as a screenshot). GTK starts
            # a tooltip's timer on pointer motion, and a loaded machine can take the single
            # warp's motion before the icon tracks it, so the pointer stirs by a pixel, as a
            # resting hand does, until the tooltip shows.
            x, y, width, height = s.x.geometry(icon)
            deadline = time.monotonic() + 60
            stir = 0
            while not popup_menus(s.x):
                self.assertLess(time.monotonic(), deadline, "no tooltip over the tray icon")
                s.x._run("xdotool", "mousemove", str(x + width // 2 + stir % 2),
                         str(y + height // 2))
                stir += 1
                time.sleep(2)
            s.screenshot("tooltip")
            s.x._run("xdotool", "mousemove", "400", "400")
            wait_for_no_popup(s.x)
            main = s.x.find_window("Brindlemarsh")
            s.x._run("xdotool", "windowunmap", str(main))
            self.assertNotIn(main, s.x.windows("^Brindlemarsh$"))
            tray.click(icon, 1)
            self.assertEqual(s.x.find_window("Brindlemarsh"), main)
            wait_for_popup(s.x)
            s.screenshot("menu")
            s.x.key("Escape")
            s.x._run("xdotool", "mousemove", "400", "400")

            # Row 3, "Open log folder…": the folder, made if missing, goes to the handler (GIO
            # hands a local folder over as its path).
            self.pick(s, tray, icon, 3)
            s.handler.wait_for(s.sandbox.log_dir)
            # Row 4, "Quit": the process ends with status 0.
            self.pick(s, tray, icon, 4)
            self.assertEqual(program.wait_exit(), 0)

    def test_diagnostics_menu_has_developer_tools_third(self):
        with self.session() as s:
            tray, icon, program = self.start(s, args=["--devtools"])
            program.wait_for_stdout(inspector_record(opened=True))
            self.pick(s, tray, icon, 3)
            program.wait_for_stdout(inspector_record(opened=False))
            self.pick(s, tray, icon, 2)
            s.handler.wait_for(s.sandbox.log_dir)
            self.pick(s, tray, icon, 1)  # "Show Brindlemarsh" quits nothing
            time.sleep(0.5)
            self.assertTrue(program.running())
            self.pick(s, tray, icon, 4)
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(popup_menus(s.x), [])


if __name__ == "__main__":
    harness.main(budget=110)
