"""Checks the harness's own premises with a plain web-view window (the start-up baseline), so
a failing shell test points at the shell, not at the test machinery."""

import json
import os
import subprocess
import sys
import tempfile
import time

import harness
from harness import testing

# A test that fails or overruns after starting everything a session can start; it writes down
# what it started so the outer test can check that nothing outlived it.
_INNER = """
import json, os, sys, time
sys.path.insert(0, {harness_dir!r})
import harness

class Inner(harness.E2ETest):
    def test_inner(self):
        with self.session() as s:
            program = s.launch(args=[s.app.url("/"), "Brindlemarsh"], app_url=None)
            s.report(event="load", page="index")
            pids = program.tree() + [s.xvfb.process.pid]
            with open({record!r}, "w") as f:
                json.dump({{"pids": pids, "root": s.sandbox.root}}, f)
            if {overrun!r}:
                time.sleep(60)
            raise AssertionError("inner test fails on purpose")

harness.main(budget={budget})
"""


class HarnessTest(harness.E2ETest):
    def test_captured_handler_receives_what_gio_opens(self):
        with self.session(display=False, fixture=False) as s:
            env = s.sandbox.env()
            for url in ("http://127.0.0.1:9/x?y=1", "https://example.invalid/", "mailto:a@b.c",
                        "tel:+15550100"):
                with self.subTest(url=url):
                    subprocess.run(["gio", "open", url], env=env, check=True, timeout=20,
                                   capture_output=True)
                    s.handler.wait_for(url)
            self.assertEqual(len(s.handler.captured()), 4)

    def test_window_reports_and_close_message(self):
        with self.session() as s:
            program = s.launch(args=[s.app.url("/index.html"), "Brindlemarsh"], app_url=None)
            load = s.report(event="load", page="index")
            self.assertEqual(load["ua"], "BrindlemarshDesktop/0.1.0 (compatible; Brindlemarsh Desktop)")
            window = s.x.find_window("Brindlemarsh")
            self.assertEqual(s.x.geometry(window)[2:], (1280, 800))
            self.assertEqual(s.x.min_size_hint(window), (800, 600))

            s.app.push(op="click", href=s.other.url("/other.html"), id=1)
            s.report(event="load", page="other")
            s.screenshot("other-page")

            s.x.close(window)
            self.assertEqual(program.wait_exit(), 0)

    def test_failed_and_overdue_tests_leave_nothing_behind(self):
        harness_dir = os.path.dirname(os.path.abspath(__file__))
        for overrun in (False, True):
            with self.subTest(overrun=overrun), tempfile.TemporaryDirectory() as tmp:
                record = os.path.join(tmp, "started.json")
                script = os.path.join(tmp, "inner.py")
                with open(script, "w") as f:
                    f.write(_INNER.format(harness_dir=harness_dir, record=record,
                                          overrun=overrun, budget=15 if overrun else 60))
                inner = subprocess.run([sys.executable, script, testing.EXECUTABLE],
                                       capture_output=True, text=True, timeout=60)
                self.assertNotEqual(inner.returncode, 0)
                self.assertIn("ran past its time budget" if overrun else "fails on purpose",
                              inner.stderr)
                with open(record) as f:
                    started = json.load(f)
                self.assertGreater(len(started["pids"]), 2)
                time.sleep(0.5)
                self.assertEqual([p for p in started["pids"] if _alive(p)], [])
                self.assertFalse(os.path.exists(started["root"]))

    def test_displays_are_private(self):
        with self.session(fixture=False) as a, self.session(fixture=False) as b:
            self.assertNotEqual(a.xvfb.name, b.xvfb.name)
            for s in (a, b):
                subprocess.run(["xdpyinfo"], env=s.x.env, check=True, timeout=10,
                               capture_output=True)


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


if __name__ == "__main__":
    harness.main()
