"""Where window main sends what is not its own origin: other web origins to the system handler
(the window stays on its page), other schemes into the web view, and sub-frames of another
origin straight to their content without meeting the policy."""

import json
import time
import urllib.parse

import harness

# How long a handler launch that should not happen is given to show up.
GRACE = 1.0


class ElsewhereTest(harness.E2ETest):
    def assert_still_on(self, s, href, since):
        """The page the window showed is still there and answering."""
        # A refused navigation stops the page's loading, and with it a poll that may already
        # have taken the ping: the ping goes again until the page answers.
        deadline = time.monotonic() + 60
        while True:
            s.app.push(op="ping", id=since)
            try:
                done = s.report(event="done", op="ping", id=since, since=since, timeout=5)
                break
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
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

    def test_every_top_level_way_elsewhere_is_refused_before_its_request(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            js = json.dumps
            other = lambda kind: s.other.url(f"/other.html?kind={kind}")
            form = ("(f => {{ f.method = {method}; f.action = {action}; f.target = {target};"
                    " f.innerHTML = '<input name=q value=\"a b\"><button>go</button>';"
                    " document.body.append(f); {how}; }})(document.createElement('form'))")
            via = lambda page, target: s.app.url(
                f"/{page}?" + urllib.parse.urlencode({"to": target}))
            # (kind, where the step runs: top page or frame, script, the address handed on;
            # a page of the own origin to load first, when the way needs one).
            rows = [
                ("location-href", "top", "location.href = {to}", other("location-href"), None),
                ("location-replace", "top", "location.replace({to})", other("location-replace"),
                 None),
                ("form-get", "top",
                 form.format(method=js("get"), action=js(s.other.url("/other.html")),
                             target=js(""), how="f.submit()"),
                 s.other.url("/other.html?q=a+b"), None),
                ("form-post", "top",
                 form.format(method=js("post"), action=js(other("form-post")), target=js(""),
                             how="f.submit()"),
                 other("form-post"), None),
                ("submit-button", "top",
                 form.format(method=js("post"), action=js(other("submit-button")),
                             target=js(""), how="f.querySelector('button').click()"),
                 other("submit-button"), None),
                ("open-top", "top", "window.open({to}, '_top')", other("open-top"), None),
                ("open-self", "top", "window.open({to}, '_self')", other("open-self"), None),
                ("redirect", "top", "location.href = {via}", other("redirect"), None),
                ("frame-top-link", "frame",
                 "(a => { a.href = {to}; a.target = '_top'; document.body.append(a);"
                 " a.click(); })(document.createElement('a'))", other("frame-top-link"), None),
                ("frame-top-form", "frame",
                 form.format(method=js("post"), action=js(other("frame-top-form")),
                             target=js("_top"), how="f.submit()"),
                 other("frame-top-form"), None),
                ("frame-top-location", "frame", "top.location = {to}", other("frame-top-location"),
                 None),
                ("while-parsing", "top", None, other("while-parsing"), "navigate-while-parsing"),
                ("meta-refresh", "top", None, other("meta-refresh"), "meta-refresh"),
                ("refresh-header", "top", None, other("refresh-header"), "refresh-header"),
            ]
            mark = s.reports.mark()
            s.app.push(op="iframe", src=s.app.url("/frame.html?lane=frame"))
            s.report(event="load", page="frame", since=mark)
            for kind, where, script, handed, page in rows:
                with self.subTest(kind=kind):
                    if page:
                        mark = s.reports.mark()
                        s.app.push(op="eval", code=f"location.href = {js(via(page, handed))}")
                        # The refusal stops the page's loading: no load event, but it stays.
                        start = s.report(event="script", page=page, since=mark)["href"]
                    mark = s.reports.mark()
                    if script:
                        code = script.replace("{to}", js(handed)).replace(
                            "{via}", js(via("redirect", handed)))
                        s.app.push(lane="frame" if where == "frame" else "", op="eval", code=code)
                    s.handler.wait_for(handed)
                    self.assert_still_on(s, start, mark)
            time.sleep(GRACE)
            self.assertEqual(s.handler.captured(), [handed for _, _, _, handed, _ in rows])
            self.assertEqual(s.other.requests, [])

    def test_a_redirect_elsewhere_at_start_up_goes_to_the_system_handler(self):
        with self.session() as s:
            target = s.other.url("/other.html?at=start")
            s.launch(app_url=s.app.url("/redirect?" + urllib.parse.urlencode({"to": target})))
            s.handler.wait_for(target)
            time.sleep(GRACE)
            self.assertEqual(s.handler.captured(), [target])
            self.assertEqual(s.other.requests, [])
            # The window is still there, empty rather than showing an error page.
            s.x.find_window("Brindlemarsh")

    def test_refused_navigation_sends_no_request(self):
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            target = s.other.url("/other.html")
            s.app.push(op="click", href=target)
            s.handler.wait_for(target)
            time.sleep(GRACE)
            self.assertEqual(s.other.requests, [])

    def test_other_schemes_are_left_to_the_web_view_or_the_system_handler(self):
        with self.session() as s:
            # (target, whether the web view leaves the page for it, whether the system handler
            # gets it). The view cannot show mailto:, tel: or the program's own scheme, so these go to the system handler
            # and the page stays. WebKit itself refuses a top-level data: navigation that a
            # page starts, so that row can only show that the address goes nowhere.
            targets = [("mailto:someone@example.com", False, True),
                       ("tel:+15550100", False, True),
                       ("brindlemarsh://open/x", False, True),
                       ("about:blank", True, False),
                       ("data:text/html,<p>data</p>", False, False)]
            # One launch a target, side by side.
            sandboxes = []
            for lane in range(len(targets)):
                sandboxes.append(s.new_sandbox(extra_schemes=["brindlemarsh"]))
                s.launch(app_url=s.app.url(f"/?lane={lane}"), sandbox=sandboxes[-1])
            for lane, (target, _, _) in enumerate(targets):
                s.report(event="load", page="index", href=s.app.url(f"/?lane={lane}"))
                s.app.push(lane=str(lane), op="click", href=target)
            for lane, (target, leaves, handled) in enumerate(targets):
                href = s.app.url(f"/?lane={lane}")
                with self.subTest(target=target):
                    s.report(event="done", op="click", href=href)
                    if leaves:
                        s.report(event="pagehide", page="index", href=href)
                    if handled:
                        sandboxes[lane].handler.wait_for(target)
            time.sleep(GRACE)
            for lane, ((target, leaves, handled), sandbox) in enumerate(zip(targets, sandboxes)):
                with self.subTest(target=target):
                    self.assertEqual(sandbox.handler.captured(), [target] if handled else [])
                    if not leaves:
                        hidden = [r for r in s.reports.snapshot() if r["event"] == "pagehide"
                                  and r["href"] == s.app.url(f"/?lane={lane}")]
                        self.assertEqual(hidden, [])
                        if handled:
                            # Still running its page: it answers a step after the link.
                            mark = s.reports.mark()
                            s.app.push(lane=str(lane), op="ping")
                            s.report(event="done", op="ping", href=s.app.url(f"/?lane={lane}"),
                                     since=mark)

    def test_blob_pages_open_only_for_the_own_origin(self):
        with self.session() as s:
            s.launch()
            start = s.report(event="load", page="index")["href"]
            window = s.x.find_window("Brindlemarsh")
            # A page that reports where it is, made as a blob by whichever origin runs this.
            make_blob = ("URL.createObjectURL(new Blob(['<!doctype html><html data-page=\"blob\">"
                         "<script src=\"' + location.origin + '/driver.js\"></script>"
                         "<p>blob</p></html>'], {type: 'text/html'}))")
            # A frame of the other origin covers the window and, on a real click, sends the
            # top document to a blob page of its own origin.
            mark = s.reports.mark()
            s.app.push(op="eval", code=(
                "(f => { f.src = " + json.dumps(s.other.url("/frame.html")) + ";"
                " f.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;border:0';"
                " document.body.append(f); })(document.createElement('iframe'))"))
            s.report(event="load", page="frame", _server="other", since=mark)
            s.other.push(op="eval", code=(
                "document.addEventListener('click', () => { const to = " + make_blob + ";"
                " fetch(location.origin + '/report', {method: 'POST', body: JSON.stringify("
                "{event: 'clicked', page: 'frame', to: to}), keepalive: true});"
                " top.location = to; }, {once: true})"))
            s.report(event="done", op="eval", _server="other", since=mark)
            s.x.click(window, 300, 300)
            to = s.report(event="clicked", page="frame", since=mark)["to"]
            self.assertTrue(to.startswith("blob:" + s.other.url()), to)
            time.sleep(GRACE)
            self.assertEqual([r for r in s.reports.snapshot()[mark:] if r.get("page") == "blob"],
                             [])
            self.assert_still_on(s, start, mark)
            self.assertEqual(s.handler.captured(), [])

            # The application's own blob page opens in the window.
            mark = s.reports.mark()
            s.app.push(op="eval", code="location.href = " + make_blob)
            shown = s.report(event="load", page="blob", since=mark)
            self.assertEqual((shown["_server"], shown["top"]), ("app", True))
            self.assertTrue(shown["href"].startswith("blob:" + s.app.url()),
                            shown["href"])
            self.assertEqual(s.handler.captured(), [])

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
            # A frame of the own origin that redirects to another still loads.
            mark = s.reports.mark()
            s.app.push(op="iframe", src=s.app.url("/redirect?to=" + urllib.parse.quote(
                s.other.url("/frame.html?redirected=1"), safe="")))
            redirected = s.report(event="load", page="frame", since=mark)
            self.assertEqual((redirected["_server"], redirected["top"]), ("other", False))
            time.sleep(GRACE)
            self.assertEqual(s.handler.captured(), [])
            self.assert_still_on(s, start, s.reports.mark())


if __name__ == "__main__":
    harness.main()
