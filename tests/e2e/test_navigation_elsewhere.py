"""Where window main sends what is not its own origin: other web origins to the system handler
(the window stays on its page), other schemes into the web view, and sub-frames of another
origin straight to their content without meeting the policy."""

import time

import harness

# How long a handler launch that should not happen is given to show up.
GRACE = 1.0


class ElsewhereTest(harness.E2ETest):
    def assert_still_on(self, s, href, since):
        """The page the window showed is still there and answering."""
        s.app.push(op="ping", id=since)
        done = s.report(event="done", op="ping", id=since, since=since)
        self.assertEqual(done["href"], href)
        self.assertEqual([r for r in s.reports.snapshot()[since:] if r["event"] == "pagehide"], [])

    def test_other_origins_go_to_the_system_handler(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            targets = [
                s.other.url("/other.html"),  # another port
                s.app.url("/page2.html").replace("http:", "https:"),  # another scheme
                s.app.url("/page2.html", host="localhost"),  # another host text, same address
            ]
            for target in targets:
                with self.subTest(target=target):
                    mark = s.reports.mark()
                    s.app.push(op="click", href=target)
                    s.handler.wait_for(target)
                    self.assert_still_on(s, start, mark)
            self.assertEqual(s.handler.captured(), targets)

    def test_refused_navigation_sends_no_request(self):
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            target = s.other.url("/other.html")
            s.app.push(op="click", href=target)
            s.handler.wait_for(target)
            time.sleep(GRACE)
            self.assertEqual(s.other.requests, [])

    def test_other_schemes_are_left_to_the_web_view(self):
        with self.session() as s:
            # (target, whether the web view leaves the page for it). WebKit itself refuses a
            # top-level data: navigation that a page starts, so that row can only show that the
            # address never reaches the system handler.
            targets = [("mailto:someone@example.com", True), ("tel:+15550100", True),
                       ("about:blank", True), ("data:text/html,<p>data</p>", False)]
            # One launch a target, side by side: the web view leaves the driving page each time.
            sandboxes = []
            for lane in range(len(targets)):
                sandboxes.append(s.new_sandbox())
                s.launch(app_url=s.app.url(f"/?lane={lane}"), sandbox=sandboxes[-1])
            for lane, (target, _) in enumerate(targets):
                s.report(event="load", page="index", href=s.app.url(f"/?lane={lane}"), timeout=30)
                s.app.push(lane=str(lane), op="click", href=target)
            for lane, (target, leaves) in enumerate(targets):
                href = s.app.url(f"/?lane={lane}")
                with self.subTest(target=target):
                    s.report(event="done", op="click", href=href)
                    if leaves:
                        s.report(event="pagehide", page="index", href=href)
            time.sleep(GRACE)
            for lane, ((target, leaves), sandbox) in enumerate(zip(targets, sandboxes)):
                with self.subTest(target=target):
                    self.assertEqual(sandbox.handler.captured(), [])
                    if not leaves:
                        hidden = [r for r in s.reports.snapshot() if r["event"] == "pagehide"
                                  and r["href"] == s.app.url(f"/?lane={lane}")]
                        self.assertEqual(hidden, [])

    def test_cross_origin_frames_do_not_meet_the_policy(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            mark = s.reports.mark()
            s.app.push(op="iframe", src=s.other.url("/frame.html"))
            frame = s.report(event="load", page="frame", since=mark)
            self.assertEqual((frame["_server"], frame["top"]), ("other", False))
            # The frame moves itself to another page of its origin.
            s.other.push(op="click", href=s.other.url("/other.html"))
            moved = s.report(event="load", page="other", since=mark)
            self.assertEqual(moved["top"], False)
            time.sleep(GRACE)
            self.assertEqual(s.handler.captured(), [])
            self.assert_still_on(s, start, s.reports.mark())


if __name__ == "__main__":
    harness.main()
