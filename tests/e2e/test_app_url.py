"""How the application address is taken and normalised, seen in the start line: trimmed,
trailing slashes removed (white space before them stays), blank means the built-in default."""

import harness
from harness.shell_output import DEFAULT_APP_URL, START_LINE

UNSET = None


class AppUrlTest(harness.E2ETest):
    def test_normalisation(self):
        with self.session() as s:
            root = s.app.url()
            cases = [
                (root + "/app///", root + "/app"),
                (f"  {root}/  ", root),
                # The space before the slash is not trimmed again, and still parses.
                (root + " /", root + " "),
                ("   ", DEFAULT_APP_URL),
                (UNSET, DEFAULT_APP_URL),
            ]
            launches = [s.launch(app_url=given, sandbox=s.new_sandbox()) for given, _ in cases]
            for (given, expected), program in zip(cases, launches):
                with self.subTest(app_url=given):
                    line = program.wait_for_stdout(START_LINE)
                    self.assertEqual(line["app_url"], expected)
                    self.assertEqual(line["diagnostics"], "false")

    def test_window_opens_the_normalised_address(self):
        with self.session() as s:
            s.launch(app_url=s.app.url("/page2.html///"))
            load = s.report(event="load")
            self.assertEqual((load["page"], load["href"]), ("page2", s.app.url("/page2.html")))
            # The address's path does not narrow what stays in the window: only the origin counts.
            mark = s.reports.mark()
            s.app.push(op="click", href=s.app.url("/index.html"))
            s.report(event="load", page="index", since=mark)
            self.assertEqual(s.handler.captured(), [])


if __name__ == "__main__":
    harness.main()
