"""Later launches hand their arguments to the running instance and end; links of the
brindlemarsh scheme open pages of the application in it, on the first launch too."""

import fcntl
import os
import re
import signal
import socket
import struct
import subprocess
import time

import harness
from harness.shell_output import START_LINE, inspector_record

IDENTIFIER = "com.brindlemarsh.desktop"
HANDOVER_TAG = 1542
LINK = "brindlemarsh://open/calls/42?tab=notes#top"


def message(text, tag=HANDOVER_TAG):
    return struct.pack("<QI", tag, len(text)) + text


# A stand-in for a running instance: holds the lock, serves the socket, takes one connection,
# keeps what arrived, then closes it unanswered and goes ("quit"), never answers ("silent"),
# answers as a running instance would ("answer"), or answers once told to on its standard input
# ("hold").
FAKE_INSTANCE = """
import fcntl, os, socket, sys, time
lock_path, socket_path, mode, record = sys.argv[1:5]
lock = open(lock_path, "a")
fcntl.flock(lock, fcntl.LOCK_EX)
server = socket.socket(socket.AF_UNIX)
server.bind(socket_path)
server.listen(4)
print("ready", flush=True)
peer, _ = server.accept()
peer.settimeout(3)
got = b""
try:
    while len(got) < 12 or len(got) < 12 + int.from_bytes(got[8:12], "little"):
        chunk = peer.recv(65536)
        if not chunk:
            break
        got += chunk
except (socket.timeout, ConnectionResetError):
    pass
with open(record, "wb") as f:
    f.write(got)
if mode == "hold":
    print("received", flush=True)
    sys.stdin.readline()
if mode in ("answer", "hold"):
    peer.sendall(b"\\x01")
if mode == "silent":
    time.sleep(120)
os.unlink(socket_path)
peer.close()
lock.close()
"""


class LaterLaunchTest(harness.E2ETest):
    def fake_instance(self, s, mode, prefix=()):
        record = os.path.join(s.sandbox.root, f"fake-{mode}.bin")
        lock_path = os.path.join(s.sandbox.runtime_dir, IDENTIFIER + "-sim")
        fake = subprocess.Popen([*prefix, "/usr/bin/python3", "-c", FAKE_INSTANCE, lock_path,
                                 self.socket_path(s), mode, record],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(fake.stdin.close)
        self.addCleanup(fake.wait)
        self.addCleanup(fake.kill)
        self.assertEqual(fake.stdout.readline().strip(), "ready")
        return fake, record

    def first_instance(self, s, **options):
        program = s.launch(app_url=s.app.url("/spa"), **options)
        program.wait_for_stdout(START_LINE)
        s.report(event="load", page="index", href=s.app.url("/spa"))
        return program

    def until(self, probe, what, timeout=10):
        deadline = time.monotonic() + timeout
        while not probe():
            if time.monotonic() > deadline:
                self.fail("no " + what + " within %d s" % timeout)
            time.sleep(0.05)

    def socket_path(self, s):
        return os.path.join(s.sandbox.runtime_dir, IDENTIFIER + "-siw")

    def main_windows(self, s):
        return s.x.windows("^Brindlemarsh$")

    def test_a_link_reaches_the_running_instance_and_the_launch_ends(self):
        with self.session() as s:
            first = self.first_instance(s)
            mark = s.reports.mark()
            later = s.launch(args=[LINK], app_url=s.app.url("/spa"))
            self.assertEqual(later.wait_exit(), 0, later.describe())
            load = s.report(event="load", page="index", since=mark)
            self.assertEqual(load["href"], s.app.url("/spa/calls/42?tab=notes#top"))
            self.assertNotRegex(later.stdout(), START_LINE)
            self.assertEqual(len(self.main_windows(s)), 1)
            self.assertTrue(first.running())

    def test_each_hand_over_takes_the_focus_back(self):
        # Focus taken by the root window between two launches: a request stamped with a time
        # from before that would be dropped by the X server.
        with self.session() as s:
            self.first_instance(s)
            window = s.x.find_window("Brindlemarsh")
            root = re.search(r"Window id: (0x[0-9a-f]+)", s.x._run("xwininfo", "-root")).group(1)
            focused = lambda: s.x._run("xdotool", "getwindowfocus", check=False).strip()
            for path in ("calls/1", "calls/2"):
                s.x.click(window, 5, 5)
                s.x._run("xdotool", "windowfocus", str(int(root, 16)))
                self.until(lambda: focused() != str(window), "focus elsewhere")
                mark = s.reports.mark()
                later = s.launch(args=["brindlemarsh://open/" + path], app_url=s.app.url("/spa"))
                self.assertEqual(later.wait_exit(), 0, later.describe())
                s.report(event="load", page="index", since=mark, href=s.app.url("/spa/" + path))
                self.until(lambda: focused() == str(window), "focus back on " + path)

    def test_flags_toggle_the_running_inspector_and_a_bad_address_hands_nothing_over(self):
        with self.session() as s:
            first = self.first_instance(s, env={"BRM_DESKTOP_DEBUG": "1"})
            first.wait_for_stdout(inspector_record(opened=True))
            later = s.launch(args=["--devtools"])
            self.assertEqual(later.wait_exit(), 0, later.describe())
            first.wait_for_stdout(inspector_record(opened=False))

            mark = s.reports.mark()
            bad = s.launch(args=[LINK], app_url="file:///etc")
            self.assertEqual(bad.wait_exit(), 1)
            self.assertEqual(bad.stderr(), "App URL must use http or https\n")
            time.sleep(1.0)
            self.assertEqual([r for r in s.reports.snapshot()[mark:] if r["event"] == "load"], [])

    def test_a_first_launch_with_a_link_handles_it_once(self):
        with self.session() as s:
            program = s.launch(args=["brindlemarsh://open/calls/7"], app_url=s.app.url("/spa"))
            program.wait_for_stdout(START_LINE)
            s.report(event="load", href=s.app.url("/spa/calls/7"))
            time.sleep(1.0)
            self.assertEqual(s.app.paths().count("/spa/calls/7"), 1)
            loads = [r["href"] for r in s.reports.snapshot() if r["event"] == "load"]
            self.assertEqual(loads, [s.app.url("/spa/calls/7")])

    def test_a_socket_left_by_a_killed_instance_is_taken_over(self):
        with self.session() as s:
            killed = self.first_instance(s)
            for pid in killed.tree():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass  # a child that ended on its own after the walk
            killed.wait_exit()
            self.assertTrue(os.path.exists(self.socket_path(s)))
            self.first_instance(s)
            mark = s.reports.mark()
            later = s.launch(args=["brindlemarsh://open/after"])
            self.assertEqual(later.wait_exit(), 0, later.describe())
            self.assertEqual(s.report(event="load", since=mark)["href"], s.app.url("/spa/after"))

    def test_a_lock_holder_that_never_answers_leaves_a_full_instance_after_the_retry(self):
        with self.session() as s:
            lock_path = os.path.join(s.sandbox.runtime_dir, IDENTIFIER + "-sim")
            with open(lock_path, "w") as holder:
                fcntl.flock(holder, fcntl.LOCK_EX)
                started = time.monotonic()
                program = s.launch(app_url=s.app.url("/spa"))
                program.wait_for_stdout(START_LINE)
                self.assertGreaterEqual(time.monotonic() - started, 2.0)
                s.report(event="load", page="index", href=s.app.url("/spa"))
                self.assertFalse(os.path.exists(self.socket_path(s)))

    def test_a_message_from_another_user_is_refused(self):
        with self.session() as s:
            first = self.first_instance(s)
            mark = s.reports.mark()
            text = b"/|/usr/bin/brindlemarsh-desktop|brindlemarsh://open/intruder\0"
            # Another uid that can still reach the socket file, so the peer check is what
            # refuses it.
            client = ("import socket,sys\n"
                      "c=socket.socket(socket.AF_UNIX); c.connect(sys.argv[1])\n"
                      "try:\n"
                      "  c.sendall(bytes.fromhex(sys.argv[2])); print(repr(c.recv(1)))\n"
                      "except (ConnectionResetError, BrokenPipeError): print('closed')\n")
            result = subprocess.run(
                ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                 "--inh-caps=+dac_override", "--ambient-caps=+dac_override",
                 "/usr/bin/python3", "-c", client, self.socket_path(s), message(text).hex()],
                capture_output=True, text=True, timeout=15)
            self.assertEqual(result.returncode, 0, result.stderr)
            # Closed unanswered, however far the peer got with its message by then.
            self.assertIn(result.stdout.strip(), ("b''", "closed"))
            first.wait_for_stdout(r"refused a hand-over from user id 65534")
            # The same bytes from this user are taken.
            with socket.socket(socket.AF_UNIX) as own:
                own.connect(self.socket_path(s))
                own.sendall(message(text))
                self.assertEqual(own.recv(1), b"\x01")
            load = s.report(event="load", since=mark)
            self.assertEqual(load["href"], s.app.url("/spa/intruder"))
            self.assertEqual(s.app.paths().count("/spa/intruder"), 1)

    def test_a_server_of_another_user_is_refused_and_hears_nothing(self):
        with self.session() as s:
            # Another uid that can still reach this user's private folder.
            _, record = self.fake_instance(s, "answer", prefix=[
                "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                "--inh-caps=+dac_override", "--ambient-caps=+dac_override"])
            later = s.launch(args=["brindlemarsh://open/calls/42?token=SECRET"])
            self.assertEqual(later.wait_exit(), 101, later.describe())
            self.assertIn("the hand-over socket is served by user id 65534, not this user",
                          later.stderr())
            deadline = time.monotonic() + 10
            while not os.path.exists(record) and time.monotonic() < deadline:
                time.sleep(0.05)
            with open(record, "rb") as f:
                self.assertEqual(f.read(), b"")

    def test_an_unsafe_runtime_folder_is_not_used(self):
        with self.session() as s:
            shared = os.path.join(s.sandbox.root, "shared-runtime")
            os.mkdir(shared)
            os.chmod(shared, 0o1777)
            program = s.launch(app_url=s.app.url("/spa"), env={"XDG_RUNTIME_DIR": shared})
            program.wait_for_stdout(START_LINE)
            self.assertIn(f"no single-instance hand-over: {shared} is not a private directory "
                          "of this user", program.stdout())
            # Neither the lock nor the socket is made there (the web engine's sandbox keeps
            # folders of its own under the variable, which are not the program's).
            self.assertEqual([n for n in os.listdir(shared) if n.startswith("com.brindlemarsh")],
                             [])

    def test_an_instance_that_quits_mid_hand_over_leaves_the_launch_to_run_with_its_link(self):
        with self.session() as s:
            fake, record = self.fake_instance(s, "quit")
            later = s.launch(args=["brindlemarsh://open/calls/42"], app_url=s.app.url("/spa"))
            later.wait_for_stdout(START_LINE)
            self.assertEqual(fake.wait(timeout=10), 0)
            with open(record, "rb") as f:
                self.assertIn(b"brindlemarsh://open/calls/42\0", f.read())
            s.report(event="load", href=s.app.url("/spa/calls/42"))
            self.assertTrue(os.path.exists(self.socket_path(s)))  # it serves the next launches
            mark = s.reports.mark()
            next_launch = s.launch(args=["brindlemarsh://open/next"])
            self.assertEqual(next_launch.wait_exit(), 0, next_launch.describe())
            self.assertEqual(s.report(event="load", since=mark)["href"], s.app.url("/spa/next"))

    def test_a_later_launch_maps_no_toolkit(self):
        toolkit = re.compile(r"/lib(gtk|gdk|X11|xcb|webkit|javascriptcore|brm_gtk_runtime|"
                             r"brm_webkit_views)[^/]*$")
        # Opened by the program only when a pattern, a built-in file or a signature needs them.
        opened_when_needed = re.compile(r"/lib(pcre2-8|brotlidec|brotlicommon|sodium)\.so[^/]*$")
        with self.session() as s:
            fake, _ = self.fake_instance(s, "hold")
            later = s.launch(args=[LINK])
            # Read while the launch waits for the answer, its hand-over made.
            self.assertEqual(fake.stdout.readline().strip(), "received")
            mapped = later.mapped_files()
            fake.stdin.write("\n")
            fake.stdin.flush()
            self.assertEqual(later.wait_exit(), 0, later.describe())
            self.assertTrue(any("libc.so" in f for f in mapped), mapped)
            self.assertEqual(sorted(f for f in mapped if toolkit.search(f)), [])
            self.assertEqual(sorted(f for f in mapped if opened_when_needed.search(f)), [])
            # A first instance, once the stand-in has gone, shows what the check looks for.
            self.assertEqual(fake.wait(timeout=10), 0)
            first = self.first_instance(s)
            first_mapped = first.mapped_files()
            self.assertTrue(any(toolkit.search(f) for f in first_mapped))
            # The toolkit's own libraries bring some of them in.
            self.assertTrue(any(opened_when_needed.search(f) for f in first_mapped))

    def test_an_instance_that_never_answers_ends_the_launch_after_thirty_seconds(self):
        with self.session() as s:
            self.fake_instance(s, "silent")
            started = time.monotonic()
            later = s.launch(args=[LINK])
            self.assertEqual(later.wait_exit(timeout=90), 101, later.describe())
            self.assertGreaterEqual(time.monotonic() - started, 30.0)
            self.assertIn("the running instance did not answer", later.stderr())
            self.assertNotRegex(later.stdout(), START_LINE)

    def test_another_tag_is_acknowledged_and_ignored(self):
        with self.session() as s:
            self.first_instance(s)
            mark = s.reports.mark()
            with socket.socket(socket.AF_UNIX) as peer:
                peer.connect(self.socket_path(s))
                peer.sendall(message(b"/|x|brindlemarsh://open/other-tag\0", tag=1543))
                self.assertEqual(peer.recv(1), b"\x01")
            # A silent peer holds nothing up.
            with socket.socket(socket.AF_UNIX) as silent:
                silent.connect(self.socket_path(s))
                later = s.launch(args=["brindlemarsh://open/after-silent"])
                self.assertEqual(later.wait_exit(), 0, later.describe())
            self.assertEqual(s.report(event="load", since=mark)["href"],
                             s.app.url("/spa/after-silent"))
            self.assertNotIn("/spa/other-tag", s.app.paths())

    def test_launches_at_the_same_moment_leave_one_instance_that_hears_every_other(self):
        count = 20
        with self.session() as s:
            # Diagnostics mode, so the log shows each hand-over the running instance takes.
            launches = [s.launch(args=[f"brindlemarsh://open/n{i}"], app_url=s.app.url("/spa"),
                                 env={"BRM_DESKTOP_DEBUG": "1"}) for i in range(count)]
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and sum(p.running() for p in launches) > 1:
                time.sleep(0.1)
            running = [p for p in launches if p.running()]
            self.assertEqual(len(running), 1, "\n".join(p.describe() for p in launches))
            first = running[0]
            first.wait_for_stdout(START_LINE)
            others = [p for p in launches if p is not first]
            for p in others:
                self.assertEqual(p.process.returncode, 0, p.describe())
                self.assertNotRegex(p.stdout(), START_LINE)
            log = first.stdout()
            for p in others:
                self.assertEqual(log.count(f"hand-over from process {p.pid}\n"), 1, log)
            self.assertEqual(len(self.main_windows(s)), 1)
            # No link was opened twice.
            for i in range(count):
                self.assertLessEqual(s.app.paths().count(f"/spa/n{i}"), 1)


if __name__ == "__main__":
    harness.main(budget=330)
