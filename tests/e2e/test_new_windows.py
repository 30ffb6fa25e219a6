"""Ways a page asks for a new window: a target="_blank" link is taken by the opener's
link-click script, whose open command hosted pages may not call, so nothing opens; a script's
window.open still meets the navigation policy. Window main stays the only window."""

import time

import harness

GRACE = 1.0


class NewWindowTest(harness.E2ETest):
    def check_stays(self, s, start):
        mark = s.reports.mark()
        s.app.push(op="ping", id=mark)
        self.assertEqual(s.report(event="done", op="ping", id=mark, since=mark)["href"], start)
        self.assertEqual([r for r in s.reports.snapshot() if r["event"] == "pagehide"], [])
        self.assertEqual(len(s.x.windows("^Brindlemarsh$")), 1)

    def test_blank_target_link_opens_nothing(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            window = s.x.find_window("Brindlemarsh")
            for target in (s.other.url("/other.html"), s.app.url("/page2.html")):
                with self.subTest(target=target):
                    mark, opened = s.reports.mark(), len(s.handler.captured())
                    s.app.push(op="cover-with-link", href=target, target="_blank")
                    s.report(event="done", op="cover-with-link", since=mark)
                    s.x.click(window, 300, 300)
                    time.sleep(GRACE)
                    self.assertEqual(s.handler.captured()[opened:], [])
                    self.check_stays(s, start)
            self.assertEqual(s.other.requests, [])
            self.assertNotIn("/page2.html", s.app.paths())

    def test_script_window_open_meets_the_policy(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            window = s.x.find_window("Brindlemarsh")
            target = s.other.url("/other.html")
            mark = s.reports.mark()
            s.app.push(op="open-on-click", href=target)
            s.report(event="done", op="open-on-click", since=mark)
            s.x.click(window, 300, 300)
            s.handler.wait_for(target)
            self.check_stays(s, start)
            self.assertEqual(s.other.requests, [])


if __name__ == "__main__":
    harness.main()
