"""The tray icon as a StatusNotifierItem, on a private session bus with a watcher and host of
the test's own: registered with its title, tooltip and picture; Activate brings a hidden window
`main` back and opens the menu; the menu read over dbusmenu follows the page's call-state
reports, and a pick reaches its handler; with the watcher gone the XEmbed icon stands in, and
goes again when a watcher comes back."""

import os
import subprocess
import time

import harness
from harness.desktop_service import DesktopService
from harness.shell_output import START_LINE
from harness.tray import Tray, capture_folders, wait_for_popup

ICON_32 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "icons",
                       "32x32.png")
NO_CALL = ["Show Brindlemarsh", "Check for updates…", "Open log folder…", "Quit"]
IN_CALL = ["Show Brindlemarsh", "Mute microphone", "End call", "Check for updates…",
           "Open log folder…", "Quit"]


def argb_of(png):
    """The picture's pixels as IconPixmap carries them: ARGB32, network byte order."""
    rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True, timeout=30).stdout
    return [b for i in range(0, len(rgba), 4)
            for b in (rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2])]


def wait_until(what, probe, timeout=60):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}: not within {timeout}s")
        time.sleep(0.1)


class StatusNotifierItemTest(harness.E2ETest):
    def watcher(self, s):
        watcher = DesktopService(s.sandbox, "status_notifier_watcher.py")
        s._stack.callback(watcher.stop)
        return watcher

    def item(self, watcher):
        items = wait_until("an item registered with the watcher", lambda: watcher("items"))
        self.assertEqual(len(items), 1, items)
        return items[0]

    def labels(self, watcher, service):
        return [row["label"] for row in watcher("layout", service=service)["rows"]]

    def invoke(self, s, command, args):
        mark = s.reports.mark()
        s.app.push(op="invoke", id=mark, command=command, args=args)
        return s.report(event="answer", id=mark, since=mark)

    def test_item_activate_and_menu_over_dbus(self):
        with self.session() as s:
            tray = Tray(s)
            capture_folders(s.sandbox)
            watcher = self.watcher(s)
            program = s.launch()
            program.wait_for_stdout(START_LINE)
            service = self.item(watcher)
            self.assertRegex(service, r"^org\.kde\.StatusNotifierItem-\d+-\d+$")
            properties = watcher("properties", service=service)
            pixmaps = properties.pop("IconPixmap")
            menu = properties.pop("Menu")
            self.assertEqual(properties, {
                "Id": f"{program.pid}-1", "Title": "Brindlemarsh", "Category": "ApplicationStatus",
                "Status": "Active", "IconName": "", "ItemIsMenu": False,
                "ToolTip": {"icon_name": "", "title": "Brindlemarsh", "description": ""}})
            self.assertNotIn(menu, ("", "/"))
            # The same 32 x 32 picture the XEmbed icon shows.
            self.assertEqual([(w, h) for w, h, _ in pixmaps], [(32, 32)])
            self.assertEqual(pixmaps[0][2], argb_of(ICON_32))
            # One icon: none in the XEmbed tray while the item is on the bus.
            time.sleep(1)
            self.assertEqual(tray.icons(), [])

            # Activate, a left click on the hosts: window `main` comes back, the menu opens.
            main = s.x.find_window("Brindlemarsh")
            s.x._run("xdotool", "windowunmap", str(main))
            self.assertNotIn(main, s.x.windows("^Brindlemarsh$"))
            watcher("activate", service=service, x=700, y=20)
            self.assertEqual(s.x.find_window("Brindlemarsh"), main)
            wait_for_popup(s.x)
            s.screenshot("activated")
            s.x.key("Escape")

            # The menu rows in order, and replaced on the bus by each call-state report.
            self.assertEqual(self.labels(watcher, service), NO_CALL)
            rows = watcher("layout", service=service)["rows"]
            self.assertTrue(all(r["enabled"] and r["visible"] and r["children"] == 0
                                for r in rows), rows)
            s.report(event="load", page="index")
            updates = watcher("layout_updates", service=service)
            answer = self.invoke(s, "desktop_sync_tray_call_state",
                                 {"state": {"active": True, "muted": False}})
            self.assertEqual((answer.get("ok"), answer.get("value")), (True, None), answer)
            self.assertEqual(self.labels(watcher, service), IN_CALL)
            self.assertGreater(watcher("layout_updates", service=service), updates)
            self.invoke(s, "desktop_sync_tray_call_state", {"state": [True, True]})
            self.assertEqual(self.labels(watcher, service)[1], "Unmute microphone")
            self.invoke(s, "desktop_sync_tray_call_state", {"state": [False, False]})
            rows = watcher("layout", service=service)["rows"]
            self.assertEqual([r["label"] for r in rows], NO_CALL)

            # A pick of "Open log folder…" reaches the system handler with the folder.
            watcher("event", service=service, id=rows[2]["id"])
            s.handler.wait_for(s.sandbox.log_dir)
            # "Quit" ends the program with status 0.
            watcher("event", service=service, id=rows[3]["id"])
            self.assertEqual(program.wait_exit(), 0)

    def test_xembed_icon_stands_in_while_no_watcher_is_there(self):
        with self.session() as s:
            tray = Tray(s)
            watcher = self.watcher(s)
            program = s.launch()
            program.wait_for_stdout(START_LINE)
            self.item(watcher)
            time.sleep(1)
            self.assertEqual(tray.icons(), [])
            for round in range(2):
                with self.subTest(round=round):
                    watcher.stop()
                    tray.wait_for_icon("Brindlemarsh")
                    watcher = self.watcher(s)
                    self.item(watcher)
                    wait_until("the XEmbed icon gone", lambda: tray.icons() == [])
            self.assertTrue(program.running())

    def test_without_a_watcher_the_xembed_icon_shows_alone(self):
        with self.session() as s:
            tray = Tray(s)
            program = s.launch()
            program.wait_for_stdout(START_LINE)
            tray.wait_for_icon("Brindlemarsh")
            # Not registered anywhere later on either: a watcher that starts now gets it.
            watcher = self.watcher(s)
            self.item(watcher)
            wait_until("the XEmbed icon gone", lambda: tray.icons() == [])


if __name__ == "__main__":
    harness.main(budget=150)
