"""Page commands from real pages through the invoke function: what a hosted page on
127.0.0.1 may call and what it is refused, a page outside the grants, frames and forged
calls, and a notification that reaches a real notification server on the session bus."""

import time

import harness
from harness.notification_server import NotificationServer
from harness.shell_output import START_LINE
from harness.tray import Tray, wait_for_no_popup, wait_for_popup

# How long an event that should not come is given to show up.
GRACE = 1.0


def refusal(key):
    return f"Command {key} not allowed by ACL"


class PageCommandsTest(harness.E2ETest):
    def invoke(self, s, command, args=None, server=None, **step):
        """Invokes `command` from the page that polls `server` and returns its answer."""
        server = server or s.app
        mark = s.reports.mark()
        server.push(op="invoke", id=mark, command=command, args=args or {}, **step)
        return s.report(event="answer", id=mark, since=mark)

    def post(self, s, message, server=None, **step):
        """A message straight to the page's message handler, without the invoke function."""
        server = server or s.app
        mark = s.reports.mark()
        server.push(op="post", id=mark, message=message, **step)
        return s.report(event="answer", id=mark, since=mark)

    def assert_resolves(self, answer, value=None):
        self.assertEqual((answer.get("ok"), answer.get("value")), (True, value), answer)

    def assert_rejects(self, answer, error):
        self.assertEqual((answer.get("ok"), answer.get("error")), (False, error), answer)

    def test_a_hosted_page_calls_what_is_granted_and_nothing_else(self):
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            other = s.other.url("/other.html")
            # (command, arguments, expected error or None for a null answer)
            cases = [
                ("desktop_focus_main_window", {}, None),
                ("desktop_focus_main_window", {"ignored": [1, 2]}, None),
                ("plugin:webview|webview_show", {}, None),
                ("plugin:webview|set_webview_focus", {}, None),
                ("reload_main_webview", {}, refusal("reload_main_webview")),
                ("get_configured_app_url", {}, refusal("get_configured_app_url")),
                ("desktop_toggle_devtools", {}, refusal("desktop_toggle_devtools")),
                ("desktop_open_log_directory", {}, refusal("desktop_open_log_directory")),
                ("Reload_main_webview", {}, refusal("Reload_main_webview")),
                ("plugin:window|title", {}, refusal("plugin:window|title")),
                ("plugin:app|version", {}, refusal("plugin:app|version")),
                ("plugin:log|log", {"level": 3, "message": "x"}, refusal("plugin:log|log")),
                # The page's own script may not open addresses.
                ("plugin:opener|open_url", {"url": other}, refusal("plugin:opener|open_url")),
            ]
            for command, args, error in cases:
                with self.subTest(command=command, args=args):
                    answer = self.invoke(s, command, args)
                    if error is None:
                        self.assert_resolves(answer)
                    else:
                        self.assert_rejects(answer, error)
            with self.subTest("raw bytes"):
                self.assert_resolves(self.invoke(s, "desktop_focus_main_window", bytes=[0, 255]))
            with self.subTest("raw bytes at the limit"):
                # Whole, within the step's wait where it once took minutes; its cost is
                # bench/ipc/raw_bodies.py's to measure.
                answer = self.invoke(s, "desktop_focus_main_window", size=16 << 20, wait=20000)
                self.assert_resolves(answer)
            with self.subTest("raw bytes over the limit"):
                self.assert_rejects(
                    self.invoke(s, "desktop_focus_main_window", size=(16 << 20) + 1),
                    "the raw argument body of 16777217 bytes is over the limit of 16777216 bytes")
            with self.subTest("notification queries"):
                self.assert_resolves(
                    self.invoke(s, "plugin:notification|is_permission_granted"), True)
                self.assert_resolves(self.invoke(s, "plugin:notification|get_active"), [])
            self.assertEqual(s.handler.captured(), [])

    def test_call_state_reports_and_call_controls(self):
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            sync = "desktop_sync_tray_call_state"
            self.assert_resolves(self.invoke(s, sync, {"state": {"active": True, "muted": False}}))
            self.assert_resolves(self.invoke(s, sync, {"state": [True, True]}))
            self.assert_rejects(
                self.invoke(s, sync, {"state": [True]}),
                f"invalid args `state` for command `{sync}`: invalid length 1, expected struct "
                "TrayCallStatePayload with 2 elements")
            mark = s.reports.mark()
            answer = self.invoke(s, "desktop_dispatch_call_control", {"action": "toggle-mute"})
            self.assert_resolves(answer)
            event = s.report(event="call-control", since=mark)
            self.assertEqual((event["detail"], event["bubbles"], event["cancelable"]),
                             ("toggle-mute", False, False))
            for action in ("END-CALL", " end-call", ""):
                with self.subTest(action=action):
                    self.assert_rejects(
                        self.invoke(s, "desktop_dispatch_call_control", {"action": action}),
                        "invalid call control action")
            time.sleep(GRACE)
            events = [r for r in s.reports.snapshot()[mark:] if r["event"] == "call-control"]
            self.assertEqual(len(events), 1, events)

    def test_a_call_state_report_changes_the_tray_menu(self):
        with self.session() as s:
            tray = Tray(s)
            program = s.launch()
            program.wait_for_stdout(START_LINE)
            icon = tray.wait_for_icon("Brindlemarsh")
            s.report(event="load", page="index")
            self.assert_resolves(self.invoke(s, "desktop_sync_tray_call_state",
                                             {"state": {"active": True, "muted": False}}))
            # Row 3 was "Open log folder…"; with a call it is "End call".
            mark = s.reports.mark()
            wait_for_no_popup(s.x)
            tray.click(icon, 3)
            wait_for_popup(s.x)
            s.x.key("Down", "Down", "Down", "Return")
            self.assertEqual(s.report(event="call-control", since=mark)["detail"], "end-call")
            self.assertEqual(s.handler.captured(), [])

    def test_a_notification_reaches_the_notification_server(self):
        with self.session() as s:
            server = NotificationServer(s.sandbox, s.xvfb.name)
            try:
                s.launch()
                s.report(event="load", page="index")
                answer = self.invoke(s, "plugin:notification|notify",
                                     {"options": {"title": "Incoming call", "body": "Ada"}})
                self.assert_resolves(answer)
                server.wait_for("Incoming call")
                self.assertEqual(server.bodies(), ["Ada"])
            finally:
                server.stop()

    def test_a_page_outside_the_grants_is_refused_everything(self):
        # A second loopback address: served and loaded like the hosted page, granted nothing.
        with self.session(app_host="127.0.0.2") as s:
            s.launch()
            s.report(event="load", page="index")
            for command in ("desktop_focus_main_window", "desktop_sync_tray_call_state",
                            "desktop_dispatch_call_control", "plugin:notification|notify",
                            "plugin:webview|webview_show"):
                with self.subTest(command=command):
                    self.assert_rejects(self.invoke(s, command), refusal(command))

    def test_frames_and_calls_without_the_invoke_token_cannot_call(self):
        """The handler is in a script world of the program's own: no page script, the top
        page's or a frame's, finds it. A frame's largest post reaches only the top page, as an
        ordinary message, and the page's calls go on; the page hears no message of the
        program's."""
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            self.assert_resolves(self.invoke(s, "desktop_focus_main_window"))
            call = {"command": "desktop_focus_main_window", "raw": False, "payload": "{}"}
            for token in (None, "", "0" * 32):
                message = dict(call) if token is None else dict(call, token=token)
                with self.subTest(token=token):
                    answer = self.post(s, message)
                    self.assertEqual((answer.get("missing"), answer.get("webkit")),
                                     (True, "undefined"), answer)
            mark = s.reports.mark()
            s.app.push(op="iframe", src=s.other.url("/frame.html"))
            frame = s.report(event="load", page="frame", since=mark)
            self.assertEqual((frame["_server"], frame["top"]), ("other", False))
            self.assertTrue(self.invoke(s, "desktop_focus_main_window", server=s.other)
                            .get("missing"))
            # The most a keyless frame can send: 16 MiB for the handler, else for the top page.
            mark = s.reports.mark()
            answer = self.post(s, dict(call, token="0" * 32, raw=True), server=s.other,
                               size=16 << 20, top=True)
            self.assertEqual({k: answer.get(k) for k in ("missing", "webkit", "topInvoke")},
                             {"missing": True, "webkit": "undefined",
                              "topInvoke": "SecurityError"}, answer)
            heard = s.report(event="message", page="index", since=mark)
            self.assertEqual((heard["origin"], heard["bytes"]), (s.other.url(), 16 << 20))
            # The top page still calls as before.
            self.assert_resolves(self.invoke(s, "desktop_focus_main_window"))
            self.assert_resolves(self.invoke(s, "desktop_focus_main_window", bytes=[0, 255]))
            messages = [r for r in s.reports.snapshot() if r["event"] == "message"]
            self.assertEqual(len(messages), 1, messages)

    def test_a_key_is_read_whole(self):
        """A NUL or a lone surrogate never shortens a key into one that is granted."""
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            for key in ("desktop_focus_main_window\u0000evil", "plugin:notification|notify\u0000zzz",
                        "\u0000desktop_focus_main_window"):
                with self.subTest(key=key):
                    self.assert_rejects(self.invoke(s, key, wait=3000), refusal(key))
            # Not Unicode: no text could name it, so it is dropped whole, never answered as
            # a shortened key.
            for key in ("\ud800desktop_focus_main_window", "desktop_focus_main_window\udc00"):
                with self.subTest(key=key):
                    answer = self.invoke(s, key, wait=1500)
                    self.assertIsNot(answer.get("ok"), True, answer)
                    self.assertNotIsInstance(answer.get("error"), str, answer)
            self.assert_resolves(self.invoke(s, "desktop_focus_main_window"))


if __name__ == "__main__":
    harness.main(budget=110)
