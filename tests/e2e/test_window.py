"""Window main as the user meets it: title, size, minimum size, the page it shows and the user
agent that page sees; and its close button ends the program."""

import time

import harness
from harness.shell_output import USER_AGENT

# Colours of the fixture's start page (style.css): the heading, the link block below it and the
# page background under that, down to the window's lower edge.
HEADING = "#F2B233"
LINK_BLOCK = "#2E8B57"
BACKGROUND = "#1D4F91"


class WindowTest(harness.E2ETest):
    def test_window_shows_the_page_and_keeps_its_minimum_size(self):
        with self.session() as s:
            s.launch()
            load = s.report(event="load", page="index")
            self.assertEqual(load["ua"], USER_AGENT)
            self.assertEqual(load["href"], s.app.url("/"))
            page_requests = [ua for m, p, ua in s.app.requests if p == "/"]
            self.assertEqual(page_requests, [USER_AGENT])

            window = s.x.find_window("Brindlemarsh")
            x, y, width, height = s.x.geometry(window)
            self.assertEqual((width, height), (1280, 800))
            self.assertEqual(s.x.min_size_hint(window), (800, 600))

            shot = s.screenshot("start-page")
            self.assertEqual(s.x.pixel(shot, x + 10, y + 10), HEADING)
            self.assertEqual(s.x.pixel(shot, x + 10, y + 300), LINK_BLOCK)
            # Nothing (such as a docked inspector) covers the page outside diagnostics mode.
            self.assertEqual(s.x.pixel(shot, x + 10, y + 790), BACKGROUND)
            # The page has a title of its own; the window keeps the program's.
            self.assertEqual(s.x.title(window), "Brindlemarsh")

            # Without a window manager the toolkit itself keeps the minimum.
            for width, height in ((400, 300), (1000, 500), (700, 700)):
                with self.subTest(size=(width, height)):
                    s.x.resize(window, width, height)
                    expected = (max(width, 800), max(height, 600))
                    # The toolkit answers the resize with one of its own; give it a moment.
                    deadline = time.monotonic() + 5
                    while True:
                        time.sleep(0.3)
                        got = s.x.geometry(window)[2:]
                        if got == expected or time.monotonic() > deadline:
                            break
                    self.assertEqual(got, expected)

    def test_close_button_ends_the_program(self):
        with self.session() as s:
            program = s.launch()
            s.report(event="load", page="index")
            tree = program.tree()
            self.assertGreater(len(tree), 1, "no web content processes seen")
            s.x.close(s.x.find_window("Brindlemarsh"))
            self.assertEqual(program.wait_exit(), 0, program.describe())
            # The web content processes go with it.
            deadline = time.monotonic() + 5
            while alive(tree) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual(alive(tree), [])


def alive(pids):
    found = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                    found.append(pid)
        except FileNotFoundError:
            pass
    return found


if __name__ == "__main__":
    harness.main()
