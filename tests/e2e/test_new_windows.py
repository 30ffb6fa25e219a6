"""Ways a page asks for a new window: a target="_blank" link, or one clicked with Ctrl or
Shift, is taken by the opener's link-click script; hosted pages may not call its open
command, so the refused click goes to the navigation policy as a new-window request, which
sends another origin to the system browser once. A script's window.open meets the policy
too. Window main stays the only window."""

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

    def click_covering_link(self, s, window, href, target="", modifier=None):
        """Clicks a link over the whole page; returns whether the click was cancelled."""
        mark = s.reports.mark()
        s.app.push(op="cover-with-link", href=href, target=target)
        s.report(event="done", op="cover-with-link", since=mark)
        s.x.click(window, 300, 300, modifier=modifier)
        return s.report(event="clicked", since=mark)["prevented"]

    def test_taken_over_clicks_reach_the_policy_as_new_window_requests(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            window = s.x.find_window("Brindlemarsh")
            # (link target, modifier held); each to its own address of the other origin.
            clicks = [("_blank", None), ("", "ctrl"), ("", "shift")]
            expected = []
            for n, (target, modifier) in enumerate(clicks):
                with self.subTest(target=target, modifier=modifier):
                    href = s.other.url(f"/other.html?click={n}")
                    # Cancelled by the link-click script, so the web view opened nothing.
                    self.assertTrue(self.click_covering_link(s, window, href, target, modifier))
                    s.handler.wait_for(href)
                    expected.append(href)
                    self.check_stays(s, start)
            time.sleep(GRACE)
            # Once each: the web view's own new-window path never saw them.
            self.assertEqual(s.handler.captured(), expected)
            self.assertEqual(s.other.requests, [])

    def test_a_blank_target_link_of_the_own_origin_opens_nothing(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            window = s.x.find_window("Brindlemarsh")
            self.assertTrue(
                self.click_covering_link(s, window, s.app.url("/page2.html"), "_blank"))
            time.sleep(GRACE)
            self.assertEqual(s.handler.captured(), [])
            self.check_stays(s, start)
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
