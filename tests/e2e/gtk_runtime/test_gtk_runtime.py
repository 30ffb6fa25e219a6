"""The GTK runtime under a private Xvfb, driven through runtime_smoke: window settings, the
top-level navigation policy, window.open, window operations, the inspector, the default
handler and closing."""

import json
import os
import re
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import harness  # noqa: E402
from harness.fifo import open_writer  # noqa: E402

TITLE = "Brindlemarsh"
USER_AGENT = "BrindlemarshDesktop/0.1.0 (compatible; Brindlemarsh Desktop)"


class Smoke:
    """One launch of runtime_smoke with its command FIFO."""

    def __init__(self, session, url, allow_prefix):
        self.session = session
        fifo = session.sandbox.path("commands")
        os.mkfifo(fifo)
        self.program = session.launch(
            args=["--url", url, "--title", TITLE, "--size", "1280x800", "--min", "800x600",
                  "--ua", USER_AGENT, "--allow-prefix", allow_prefix, "--commands", fifo],
            app_url=None)
        self.program.wait_for_stdout(r"^created \d+$")
        self._fifo = open_writer(fifo)

    def send(self, line):
        os.write(self._fifo, (line + "\n").encode())

    def lines(self):
        return self.program.stdout().splitlines()

    def expect(self, line, timeout=60):
        self.program.wait_for_stdout("^" + re.escape(line) + "$", timeout=timeout)

    def count(self, line):
        return self.lines().count(line)

    def consulted(self):
        return [l.split(" ")[1] for l in self.lines() if l.startswith("navigation ")]

    def close(self):
        os.close(self._fifo)


def _wait_until(check, what, timeout=60, program=None, fail=True):
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            if not fail:
                return False
            raise AssertionError(f"not {what} within {timeout}s\n"
                                 + (program.describe() if program else ""))
        time.sleep(0.05)
    return True


def _closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [a.decode() for a in f.read().split(b"\0") if a]
    except (FileNotFoundError, ProcessLookupError):
        return []


def _parent(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


class GtkRuntimeTest(harness.E2ETest):
    def test_init_fails_without_a_display(self):
        with self.session(display=False, fixture=False) as s:
            program = s.launch(args=["--url", "http://127.0.0.1:9/"], app_url=None)
            self.assertEqual(program.wait_exit(), 3)
            self.assertEqual(program.stdout().splitlines(),
                             ["init-error failed to initialise GTK: cannot open display"])

    def test_window_and_top_level_navigation_policy(self):
        with self.session() as s:
            smoke = Smoke(s, s.app.url("/index.html"), allow_prefix=s.app.url("/"))
            self.addCleanup(smoke.close)
            load = s.reports.wait_for(event="load", page="index")
            self.assertEqual(load["ua"], USER_AGENT)
            self.assertEqual({ua for _, p, ua in s.app.requests if p == "/index.html"},
                             {USER_AGENT})
            # The program's own load was put to the policy too.
            self.assertEqual(smoke.consulted(), [s.app.url("/index.html")])

            window = s.x.find_window(TITLE)
            self.assertEqual(s.x.geometry(window)[2:], (1280, 800))
            self.assertEqual(s.x.min_size_hint(window), (800, 600))
            mark = s.reports.mark()
            smoke.send("eval fetch('/report', {method: 'POST', body: JSON.stringify("
                       "{event: 'inner', w: innerWidth, h: innerHeight})})")
            inner = s.reports.wait_for(event="inner", since=mark)
            self.assertEqual((inner["w"], inner["h"]), (1280, 800))
            # Without a window manager nobody else holds the minimum: GTK sizes back up.
            s.x.resize(window, 400, 300)
            _wait_until(lambda: s.x.geometry(window)[2:] == (800, 600), "sized back to 800x600")
            s.x.resize(window, 1280, 800)
            _wait_until(lambda: s.x.geometry(window)[2:] == (1280, 800), "resized to 1280x800")

            # A cross-origin frame loads, then navigates itself: neither reaches the policy.
            s.app.push(op="iframe", src=s.other.url("/frame.html"), id=1)
            frame = s.reports.wait_for(event="load", page="frame")
            self.assertFalse(frame["top"])
            s.other.push(op="click", href=s.other.url("/other.html"), id=2)
            framed_other = s.reports.wait_for(event="load", page="other")
            self.assertFalse(framed_other["top"])
            self.assertEqual(smoke.consulted(), [s.app.url("/index.html")])
            s.screenshot("with-cross-origin-frame")

            # A same-origin link click is put to the policy and allowed.
            s.app.push(op="click", href=s.app.url("/page2.html"), id=3)
            s.reports.wait_for(event="load", page="page2")
            smoke.expect(f"navigation {s.app.url('/page2.html')} allow")

            # Cross-origin top navigations are refused before their request leaves, and page 2
            # stays: a link click, a form submission and a script's own location change.
            link = s.other.url("/other.html?top=link")
            form = s.other.url("/other.html?top=form&q=a+b")
            scripted = s.other.url("/other.html?top=script")
            mark = s.reports.mark()
            s.app.push(op="click", href=link, id=4)
            smoke.expect(f"navigation {link} deny")
            smoke.send("eval (f => { f.action = " + json.dumps(s.other.url("/other.html")) +
                       "; f.innerHTML = '<input name=top value=form><input name=q value=\"a b\">';"
                       " document.body.append(f); f.requestSubmit(); })"
                       "(document.createElement('form'))")
            smoke.expect(f"navigation {form} deny")
            smoke.send(f"eval location.href = {json.dumps(scripted)}")
            smoke.expect(f"navigation {scripted} deny")
            s.app.push(op="ping", id=5)
            s.reports.wait_for(event="done", op="ping", id=5, page="page2", since=mark)
            later = s.reports.snapshot()[mark:]
            self.assertFalse([r for r in later if r.get("event") == "pagehide"], later)
            self.assertFalse([r for r in later if r.get("page") == "other" and r.get("top")],
                             later)
            self.assertEqual([p for p in s.other.paths() if "top=" in p], [])

            # No response at all (connection refused): put to the policy when it fails.
            mark = s.reports.mark()
            target = f"http://127.0.0.1:{_closed_port()}/refused"
            s.app.push(op="click", href=target, id=6)
            smoke.expect(f"navigation {target} deny")
            s.app.push(op="ping", id=7)
            s.reports.wait_for(event="done", op="ping", id=7, page="page2", since=mark)

            # The program's own navigations are decided before any request leaves.
            refused = s.other.url("/other.html?navigate=refused")
            smoke.send(f"navigate {refused}")
            smoke.expect(f"navigation {refused} deny")
            allowed = s.app.url("/index.html?navigate=allowed")
            smoke.send(f"navigate {allowed}")
            s.reports.wait_for(event="load", href=allowed)
            self.assertNotIn("/other.html?navigate=refused", s.other.paths())
            self.assertEqual(smoke.count(f"navigation {allowed} allow"), 1)
            self.assertEqual(smoke.count(f"navigation {s.app.url('/page2.html')} allow"), 1)

            # A target="_blank" link goes the window.open way: consulted once, no window. (The
            # click comes from an evaluated script, which counts as a user's; a page's own
            # click() without one is stopped by WebKit's popup blocker before any of this.)
            blank = s.app.url("/page2.html?blank=1")
            smoke.send("eval (a => { a.href = " + json.dumps(blank) + "; a.target = '_blank';"
                       " document.body.append(a); a.click(); })(document.createElement('a'))")
            smoke.expect(f"navigation {blank} allow")

            # window.open: consulted with its target whatever the answer, and never a window.
            for target in (s.app.url("/index.html?popup=allowed"),
                           s.other.url("/other.html?popup=refused")):
                smoke.send(f"eval window.open({json.dumps(target)})")
                smoke.expect(f"navigation {target} " +
                             ("allow" if "allowed" in target else "deny"))
            time.sleep(0.5)
            self.assertEqual(s.x.windows("."), [window])
            self.assertFalse([p for p in s.app.paths() + s.other.paths()
                              if "popup" in p or "blank" in p])
            self.assertEqual(smoke.count(f"navigation {blank} allow"), 1)
            s.screenshot("after-policy")
            self.assertFalse([l for l in smoke.lines() if l.startswith("error")], smoke.lines())

    def test_an_other_origin_the_policy_allows_still_loads(self):
        with self.session() as s:
            # Both fixture servers are under the prefix, so the policy allows the other origin
            # that the window's filter stops at first.
            smoke = Smoke(s, s.app.url("/index.html"), allow_prefix="http://127.0.0.1:")
            self.addCleanup(smoke.close)
            s.reports.wait_for(event="load", page="index")
            target = s.other.url("/other.html?allowed=1")
            s.app.push(op="click", href=target, id=1)
            self.assertTrue(s.reports.wait_for(event="load", page="other")["top"])
            self.assertEqual(smoke.count(f"navigation {target} allow"), 1)
            self.assertEqual(s.other.paths().count("/other.html?allowed=1"), 1)

    def test_allocation_failure_in_a_main_thread_task_aborts_with_the_report(self):
        with self.session() as s:
            smoke = Smoke(s, s.app.url("/index.html"), allow_prefix=s.app.url("/"))
            self.addCleanup(smoke.close)
            smoke.send("exhaust-memory")
            self.assertEqual(smoke.program.wait_exit(), -signal.SIGABRT)
            self.assertIn("memory allocation of 4611686018427387904 bytes failed\n",
                          smoke.program.stderr())
            self.assertNotIn("a task on the main thread failed", smoke.program.stderr())

    def test_window_operations_inspector_handler_and_close(self):
        with self.session() as s:
            smoke = Smoke(s, s.app.url("/index.html"), allow_prefix=s.app.url("/"))
            self.addCleanup(smoke.close)
            s.reports.wait_for(event="load", page="index")
            window = s.x.find_window(TITLE)

            # Web content runs in WebKit's sandbox: the web process is started by bubblewrap.
            commands = {pid: _cmdline(pid) for pid in smoke.program.tree()}
            web = [pid for pid, argv in commands.items()
                   if argv and argv[0].endswith("/WebKitWebProcess")]
            self.assertTrue(web, commands)
            for pid in web:
                self.assertEqual(os.path.basename(commands[_parent(pid)][0]), "bwrap")

            smoke.send("hide")
            smoke.expect("ok hide")
            self.assertEqual(s.x.windows(f"^{TITLE}$"), [])
            smoke.send("show")
            smoke.expect("ok show")
            self.assertEqual(s.x.find_window(TITLE), window)
            # A user event in the window, then focus taken elsewhere later: a request stamped
            # with that event's time would now be dropped by the X server.
            s.x.click(window, 5, 5)
            root = re.search(r"Window id: (0x[0-9a-f]+)", s.x._run("xwininfo", "-root")).group(1)
            s.x._run("xdotool", "windowfocus", str(int(root, 16)))
            focused = lambda: s.x._run("xdotool", "getwindowfocus", check=False).strip()
            self.assertNotEqual(focused(), str(window))
            smoke.send("focus")
            smoke.expect("ok focus")
            _wait_until(lambda: focused() == str(window), "focused")

            smoke.send("unknown-window")
            smoke.expect("error unknown-window: no window with id 1001")

            smoke.send("devtools-state")
            smoke.expect("devtools-state false")
            smoke.send("devtools-open")
            smoke.expect("devtools-changed true")
            smoke.send("devtools-state")
            smoke.expect("devtools-state true")
            s.screenshot("inspector-open", settle=1.5)
            smoke.send("devtools-close")
            smoke.expect("devtools-changed false")
            smoke.send("devtools-state")
            smoke.expect("devtools-state false")
            self.assertEqual(smoke.count("devtools-changed true"), 1)

            # Closed by the user with the docked inspector's own close button (the leftmost
            # of its toolbar, once it has drawn), the change is reported all the same.
            smoke.send("devtools-open")
            _wait_until(lambda: smoke.count("devtools-changed true") == 2, "reopened",
                        program=smoke.program)
            closed = lambda: smoke.count("devtools-changed false") == 2
            # Clicked until the inspector has drawn; before that the click lands on the page.
            for _ in range(15):
                s.x.click(window, 16, 514)
                if _wait_until(closed, "closed by the user", timeout=1, fail=False):
                    break
            _wait_until(closed, "closed by the user", program=smoke.program)
            smoke.send("devtools-state")
            # The third answer of "false": before opening, after closing, and now.
            _wait_until(lambda: smoke.count("devtools-state false") == 3, "reported closed",
                        program=smoke.program)

            # The default handler: GIO's registered handler gets the address as it stands.
            smoke.send("open http://127.0.0.1:9/x?y=1")
            smoke.expect("ok open")
            s.handler.wait_for("http://127.0.0.1:9/x?y=1")
            # No handler for the scheme: GIO's own message comes back unchanged.
            smoke.send("open nohandler:thing")
            smoke.expect("error open: Operation not supported")

            # The close button, with the inspector open again: GTK destroys the window and
            # on_destroyed follows; the inspector going down with it is not reported after.
            smoke.send("devtools-open")
            _wait_until(lambda: smoke.count("devtools-changed true") == 3, "reopened",
                        program=smoke.program)
            s.x.close(window)
            smoke.expect("destroyed")
            self.assertEqual(smoke.program.wait_exit(), 5)
            lines = smoke.lines()
            self.assertEqual(lines[lines.index("destroyed"):], ["destroyed", "loop-ended 5"])


if __name__ == "__main__":
    # Typically under 30 s; the margin is for a loaded machine running tests side by side.
    harness.main()
