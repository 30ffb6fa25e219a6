"""The built-in offline page at the framework's local-content address: shown when the
application address names it, served with the context's content-security policy, styled by
its nonce-carrying style, and its retry button (an inline script admitted by its hash) reloads
it. From a hosted page the address is another origin, for the system browser."""

import re
import subprocess
import time

import harness
from harness.shell_output import inspector_record
from harness.x11 import colours_in

LOCAL_ADDRESS = "http://local-content.localhost"
SERVED = r"^\[[-0-9]+\]\[[:0-9]+\]\[framework::local_content\]\[DEBUG\] serving local content /$"
BACKGROUND = "#0F172A"  # the page's own style; the web view's default is white
BUTTON = "#3B82F6"


class LocalPageTest(harness.E2ETest):
    def test_offline_page_is_styled_and_its_retry_button_reloads_it(self):
        with self.session() as s:
            program = s.launch(args=["--debug"], app_url=LOCAL_ADDRESS)
            program.wait_for_stdout(SERVED)

            # Diagnostics mode docks the inspector, which moves the page: wait until it has.
            program.wait_for_stdout(inspector_record(opened=True))
            window = s.x.find_window("Brindlemarsh")
            x, y, width, height = s.x.geometry(window)
            shot = s.screenshot("offline-page", settle=1.5)
            self.assertEqual(s.x.pixel(shot, x + 5, y + 5), BACKGROUND)
            self.assertIn(BUTTON, colours_in(shot, x, y, width, height))

            # A click that a busy machine lets slip is tried again from a fresh screenshot.
            for attempt in range(3):
                if attempt:
                    shot = s.screenshot(f"offline-page-retry{attempt}", settle=0.5)
                bx, by = where_is(shot, BUTTON, x, y, width, height)
                s.x.click(window, bx - x, by - y)
                deadline = time.monotonic() + 8
                while time.monotonic() < deadline and served(program) < 2:
                    time.sleep(0.1)
                if served(program) >= 2:
                    break
            self.assertGreaterEqual(served(program), 2, "the retry button reloaded nothing")
            self.assertEqual(s.handler.captured(), [])

    def test_a_hosted_page_sends_the_local_address_to_the_system_browser(self):
        with self.session() as s:
            program = s.launch(args=["--debug"])
            start = s.report(event="load", page="index")["href"]
            mark = s.reports.mark()
            s.app.push(op="click", href=LOCAL_ADDRESS + "/")
            s.handler.wait_for(LOCAL_ADDRESS + "/")
            s.app.push(op="ping", id=mark)
            self.assertEqual(s.report(event="done", op="ping", id=mark, since=mark)["href"], start)
            self.assertNotRegex(program.stdout(), re.compile(SERVED, re.M))


def served(program):
    return len(re.findall(SERVED, program.stdout(), re.M))


def where_is(shot, colour, x, y, width, height, step=4):
    """Screen coordinates of a pixel of `colour` whose neighbours share it (not an edge)."""
    out = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                          "-sample", f"{100 // step}%", "txt:-"], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    hits = {(int(m.group(1)), int(m.group(2)))
            for m in re.finditer(r"^(\d+),(\d+):.*?" + colour, out, re.M | re.I)}
    inner = sorted(p for p in hits if {(p[0] + 1, p[1]), (p[0] - 1, p[1])} <= hits)
    if not inner:
        raise AssertionError(f"no {colour} area in {shot}")
    px, py = inner[len(inner) // 2]
    return x + px * step, y + py * step


if __name__ == "__main__":
    harness.main()
