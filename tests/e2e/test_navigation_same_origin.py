"""Pages of the application's own origin open inside window main, whatever the case of the
scheme and host, a default port written out or credentials in the address."""

import contextlib
import fcntl
import os
import time

import harness
from harness.shell_output import START_LINE


class SameOriginTest(harness.E2ETest):
    def test_links_of_the_own_origin_stay_in_the_window(self):
        with self.session() as s:
            root = s.app.url(host="localhost")
            s.launch(app_url=root)
            s.report(event="load", page="index")
            window = s.x.find_window("Brindlemarsh")

            # A real click on the start page's link block.
            mark = s.reports.mark()
            s.x.click(window, 300, 300)
            self.assertEqual(s.report(event="load", page="page2", since=mark)["href"],
                             root + "/page2.html")

            for target, page, seen_as in [
                (s.app.url("/index.html?upper", host="LOCALHOST").replace("http:", "HTTP:"),
                 "index", root + "/index.html?upper"),
                (f"http://user:secret@localhost:{s.app.port}/page2.html", "page2", None),
            ]:
                with self.subTest(target=target):
                    mark = s.reports.mark()
                    s.app.push(op="click", href=target)
                    load = s.report(event="load", page=page, since=mark)
                    if seen_as:
                        self.assertEqual(load["href"], seen_as)
            time.sleep(0.5)
            self.assertEqual(s.handler.captured(), [])

    def test_default_port_written_out_is_the_same_origin(self):
        with port_80_claim(), self.session(app_port=80) as s:
            program = s.launch(app_url="http://localhost:80")
            self.assertEqual(program.wait_for_stdout(START_LINE)["app_url"], "http://localhost:80")
            self.assertEqual(s.report(event="load", page="index")["href"], "http://localhost/")
            mark = s.reports.mark()
            s.app.push(op="click", href="http://LOCALHOST/page2.html")
            self.assertEqual(s.report(event="load", page="page2", since=mark)["href"],
                             "http://localhost/page2.html")
            time.sleep(0.5)
            self.assertEqual(s.handler.captured(), [])


@contextlib.contextmanager
def port_80_claim(timeout=40):
    # Port 80 is one for the whole machine: parallel runs take turns.
    fd = os.open("/tmp/.brm-e2e-port-80.claim", os.O_RDWR | os.O_CREAT, 0o600)
    try:
        deadline = time.monotonic() + timeout
        while True:
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() > deadline:
                    raise AssertionError("port 80 stayed claimed by another test run")
                time.sleep(0.2)
        yield
    finally:
        os.close(fd)


if __name__ == "__main__":
    harness.main()
