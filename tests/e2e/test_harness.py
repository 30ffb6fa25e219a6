"""Checks the harness's own premises with a plain web-view window (the start-up baseline), so
a failing shell test points at the shell, not at the test machinery."""

import subprocess

import harness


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
            self.assertEqual(program.wait_exit(timeout=10), 0)

    def test_displays_are_private(self):
        with self.session(fixture=False) as a, self.session(fixture=False) as b:
            self.assertNotEqual(a.xvfb.name, b.xvfb.name)
            for s in (a, b):
                subprocess.run(["xdpyinfo"], env=s.x.env, check=True, timeout=10,
                               capture_output=True)


if __name__ == "__main__":
    harness.main()
