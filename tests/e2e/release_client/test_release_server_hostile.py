"""The updater's HTTP client and release check against release servers that misbehave, over
real HTTPS on 127.0.0.1 with a test certificate authority: bodies too large to hold, a body
that stalls, redirects that leave https or never end."""

import concurrent.futures
import http.server
import json
import os
import re
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import harness  # noqa: E402
from harness import release_server as rs  # noqa: E402
from harness import testing  # noqa: E402

MIB = 1 << 20
GOOD = json.dumps({"version": "0.2.0", "platforms": {"windows-x86_64-msi": {
    "url": "https://127.0.0.1/pkg.msi", "signature": "c2ln"}}}).encode()
# 50 MB of "0," in one array: a manifest no release server would send.
ZEROS_50MB = b"[" + b"0," * (25 * 1000 * 1000 - 1) + b"0]"
# Under the body limit, yet a JSON tree many times its size.
ZEROS_UNDER_LIMIT = b"[" + b"0," * (2 * MIB - 100) + b"0]"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class HostileServer:
    """Each path is a behaviour; `plain` is a second server, on http, that must never be
    asked."""

    def __init__(self, cert, key):
        self.plain_requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def raw(self, head, body=b""):
                # Every answer closes its connection, and says so: a client that took the
                # connection for kept alive could send its next request into the closing one.
                self.close_connection = True
                if "Connection: close" not in head:
                    head += "Connection: close\r\n"
                try:
                    self.wfile.write(head.encode() + b"\r\n" + body)
                    self.wfile.flush()
                except (OSError, ssl.SSLError):
                    pass  # the client hung up on a body it refused

            def do_GET(self):
                path = self.path
                if path == "/good.json":
                    self.raw(f"HTTP/1.1 200 OK\r\nContent-Length: {len(GOOD)}\r\n", GOOD)
                elif path == "/hop.json":
                    self.raw(f"HTTP/1.1 302 Found\r\nLocation: {server.url('/good.json')}\r\n"
                             "Content-Length: 0\r\n")
                elif path == "/zeros-50mb.json":
                    self.raw(f"HTTP/1.1 200 OK\r\nContent-Length: {len(ZEROS_50MB)}\r\n",
                             ZEROS_50MB)
                elif path == "/zeros-50mb-unannounced.json":
                    self.raw("HTTP/1.1 200 OK\r\nConnection: close\r\n", ZEROS_50MB)
                elif path == "/zeros-under-limit.json":
                    self.raw(f"HTTP/1.1 200 OK\r\nContent-Length: {len(ZEROS_UNDER_LIMIT)}\r\n",
                             ZEROS_UNDER_LIMIT)
                elif path == "/stall.json":
                    # Headers and the start of the body, then nothing: the socket stays open.
                    self.raw("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n", b'{"version":')
                    server.stalled.wait(120)
                elif path == "/to-http.json":
                    self.raw(f"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{server.plain_port}"
                             "/good.json\r\nContent-Length: 0\r\n")
                elif path == "/loop.json":
                    self.raw(f"HTTP/1.1 302 Found\r\nLocation: {server.url('/loop.json')}\r\n"
                             "Content-Length: 0\r\n")
                elif path == "/package-unannounced":
                    self.raw("HTTP/1.1 200 OK\r\nConnection: close\r\n", b"MZ" * (2 * MIB))
                elif path == "/package-small":
                    self.raw("HTTP/1.1 200 OK\r\nConnection: close\r\n", b"MZ" * 1000)
                else:
                    self.raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n")

            def log_message(self, *args):
                pass

        class PlainHandler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.plain_requests.append(self.path)
                self.send_response(200)
                self.send_header("Content-Length", str(len(GOOD)))
                self.end_headers()
                self.wfile.write(GOOD)

            def log_message(self, *args):
                pass

        self.stalled = threading.Event()
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.port = self.httpd.server_address[1]
        self.plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PlainHandler)
        self.plain_port = self.plain.server_address[1]
        for s in (self.httpd, self.plain):
            threading.Thread(target=s.serve_forever, daemon=True).start()

    def url(self, path):
        return f"https://127.0.0.1:{self.port}{path}"

    def close(self):
        self.stalled.set()
        for s in (self.httpd, self.plain):
            s.shutdown()
            s.server_close()


class HostileReleaseServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brm-hostile-")
        cls.ca, cert, key = rs.make_certificate_authority(cls.folder)
        cls.server = HostileServer(cert, key)
        cls.pool = concurrent.futures.ThreadPoolExecutor(max_workers=8)
        # The stall takes a minute by design: it runs beside every other case.
        cls.stall = cls.pool.submit(cls.probe, "check", cls.server.url("/stall.json"))

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.pool.shutdown()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def probe(cls, *args):
        env = dict(os.environ, SSL_CERT_FILE=cls.ca)
        for name in ("https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy"):
            env.pop(name, None)
        done = subprocess.run([testing.EXECUTABLE, *args], env=env, capture_output=True, text=True,
                              timeout=200)
        assert done.returncode == 0, done.stderr
        return json.loads(done.stdout)

    def test_a_good_manifest_behind_an_https_redirect_is_read(self):
        for path in ("/good.json", "/hop.json"):
            with self.subTest(path):
                self.assertEqual(self.probe("check", self.server.url(path))["version"], "0.2.0")

    def test_bodies_too_large_are_refused_before_they_are_held(self):
        limit = "the response body is larger than the limit of 4194304 bytes"
        baseline = self.probe("check", self.server.url("/good.json"))["peak_kib"]
        for path in ("/zeros-50mb.json", "/zeros-50mb-unannounced.json"):
            with self.subTest(path):
                out = self.probe("check", self.server.url(path))
                self.assertEqual(out["error"], "error decoding response body: " + limit)
                grown = out["peak_kib"] - baseline
                print(f"{path}: peak {out['peak_kib'] / 1024:.1f} MiB, "
                      f"{grown / 1024:.1f} MiB over a good check", file=sys.stderr)
                # At most the limit's worth of body, never the 50 MB.
                self.assertLess(grown, 8 * 1024, out)

    def test_json_under_the_limit_costs_a_small_multiple_of_its_size(self):
        baseline = self.probe("check", self.server.url("/good.json"))["peak_kib"]
        out = self.probe("check", self.server.url("/zeros-under-limit.json"))
        self.assertRegex(out["error"], r"^error decoding response body: document needs more "
                                       r"memory than allowed at line 1 column \d+$")
        grown = out["peak_kib"] * 1024 - baseline * 1024
        print(f"zeros under the limit ({len(ZEROS_UNDER_LIMIT)} bytes): peak "
              f"{out['peak_kib'] / 1024:.1f} MiB = {grown / len(ZEROS_UNDER_LIMIT):.1f} x its size "
              "over a good check", file=sys.stderr)
        self.assertLess(grown, 12 * len(ZEROS_UNDER_LIMIT))

    def test_a_package_without_a_length_is_cut_at_the_limit(self):
        out = self.probe("get", self.server.url("/package-unannounced"), str(MIB))
        self.assertEqual(out["status"], 200)
        self.assertEqual(out["body_error"], "error decoding response body: the response body "
                                            f"is larger than the limit of {MIB} bytes")
        self.assertEqual(out["bytes"], 0)
        out = self.probe("get", self.server.url("/package-small"), str(MIB))
        self.assertEqual((out["body_error"], out["bytes"]), ("", 2000))

    def test_redirects_leave_https_never_and_loops_end_with_the_clients_text(self):
        cases = [
            ("/to-http.json", r"Unsupported protocol: .*"),
            ("/loop.json", r"Number of redirects hit maximum amount: .*"),
        ]
        for path, text in cases:
            with self.subTest(path):
                address = self.server.url(path)
                out = self.probe("check", address)
                prefix = "error sending request for url (" + address + "): "
                self.assertRegex(out["error"], "^" + re.escape(prefix) + text + "$")
                self.assertEqual(out["records"],
                                 ["ERROR framework::updater failed to check for updates: " +
                                  out["error"]])
        self.assertEqual(self.server.plain_requests, [])

    def test_a_body_that_stalls_ends_by_the_progress_rule(self):
        out = self.stall.result(timeout=150)
        self.assertRegex(out["error"], r"^error decoding response body: Timeout was reached: "
                                       r"Operation too slow\. Less than 1 bytes/sec transferred "
                                       r"the last 60 seconds$")


if __name__ == "__main__":
    harness.main(budget=280)
