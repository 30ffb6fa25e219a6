"""The road of one call control under Xvfb with `trayer`: a page in a call reports its state
(carried by the test to the shell's command body, standing in for the page-command
transport), the tray menu offers "Mute microphone" and "End call", a pick raises
`brm-call-control` in the real page, and the page's next report is what the menu follows."""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import harness  # noqa: E402
from harness.fifo import open_writer  # noqa: E402
from harness.tray import Tray, wait_for_no_popup, wait_for_popup  # noqa: E402


class CallRoadTest(harness.E2ETest):
    def test_mute_from_the_tray_reaches_the_page_and_its_report_comes_back(self):
        with self.session() as s:
            tray = Tray(s)
            fifo_path = s.sandbox.path("reports")
            os.mkfifo(fifo_path)
            program = s.launch(args=[s.app.url("/call.html"), fifo_path], app_url=None)
            program.wait_for_stdout(r"^running$")
            fifo = open_writer(fifo_path)
            icon = tray.wait_for_icon("Brindlemarsh")

            def forward_state(since):
                """The page's next call-state report, handed to the command body."""
                state = s.report(event="call-state", since=since)
                done = program.stdout().count("reported")
                os.write(fifo, ("report " + json.dumps(
                    {"active": state["active"], "muted": state["muted"]}) + "\n").encode())
                deadline = time.monotonic() + 10
                while program.stdout().count("reported") == done:
                    self.assertLess(time.monotonic(), deadline, program.describe())
                    time.sleep(0.05)
                self.assertNotIn("report-error", program.stdout())
                return state

            def pick(position, label):
                wait_for_no_popup(s.x)
                tray.click(icon, 3)
                wait_for_popup(s.x)
                s.screenshot(label)
                s.x.key(*["Down"] * position, "Return")
                s.x._run("xdotool", "mousemove", "400", "400")

            state = forward_state(0)
            self.assertEqual((state["active"], state["muted"]), (True, False))

            # Row 2 is "Mute microphone" now (screenshot "menu-in-call").
            mark = s.reports.mark()
            pick(2, "menu-in-call")
            # The call page's own report (the shared driver reports the event too, more briefly).
            event = s.report(event="call-control", type="CustomEvent", since=mark)
            self.assertEqual({k: event[k] for k in ("detail", "type", "bubbles", "cancelable",
                                                    "target")},
                             {"detail": "toggle-mute", "type": "CustomEvent", "bubbles": False,
                              "cancelable": False, "target": True})
            state = forward_state(mark)
            self.assertEqual((state["active"], state["muted"]), (True, True))

            # "Unmute microphone" (screenshot "menu-muted") raises the very same event.
            mark = s.reports.mark()
            pick(2, "menu-muted")
            self.assertEqual(
                s.report(event="call-control", type="CustomEvent", since=mark)["detail"],
                "toggle-mute")
            forward_state(mark)

            # Row 3 is "End call".
            mark = s.reports.mark()
            pick(3, "menu-unmuted")
            self.assertEqual(
                s.report(event="call-control", type="CustomEvent", since=mark)["detail"],
                "end-call")
            state = forward_state(mark)
            self.assertEqual((state["active"], state["muted"]), (False, False))

            # Without a call the menu is the plain row again: row 4 is "Quit".
            pick(4, "menu-no-call")
            self.assertEqual(program.wait_exit(), 0)
            os.close(fifo)


if __name__ == "__main__":
    harness.main(budget=110)
