"""The hosted application the shell is pointed at: static pages, a /report sink and a command
queue that the pages poll, served on 127.0.0.1 by a threaded http.server."""

import collections
import html
import http.server
import json
import mimetypes
import os
import sys
import threading
import time
import urllib.parse

FIXTURE_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fixture")


# Pages that move the top-level document to their "to" parameter on their own: (head markup
# after the driver, markup that ends the body, extra response header).
_NAVIGATING_PAGES = {
    "/meta-refresh": lambda to: (
        f'<meta http-equiv="refresh" content="0; url={html.escape(to)}">', "", None),
    "/refresh-header": lambda to: ("", "", ("Refresh", f"0; url={to}")),
    "/navigate-while-parsing": lambda to: (
        "", f"<script>location.href = {json.dumps(to)};</script>", None),
}


class Reports:
    """What the pages saw, shared by every server of a test, in arrival order."""

    def __init__(self):
        self._items = []
        self._cond = threading.Condition()

    def add(self, report):
        with self._cond:
            report["_received"] = time.monotonic()
            self._items.append(report)
            self._cond.notify_all()

    def snapshot(self):
        with self._cond:
            return list(self._items)

    def mark(self):
        with self._cond:
            return len(self._items)

    def wait_for(self, timeout=60, since=0, **fields):
        """The first report at or after index `since` whose fields hold these values."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for report in self._items[since:]:
                    if all(report.get(k) == v for k, v in fields.items()):
                        return report
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(
                        f"no report with {fields} within {timeout}s; reports: {self._items[since:]}")
                self._cond.wait(left)


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that goes away mid-request resets its connection; that is not a fault.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


class FixtureServer:
    def __init__(self, name, reports, port=0, host="127.0.0.1", root=FIXTURE_DIR):
        self.name = name
        root = os.path.abspath(root)
        self.reports = reports
        self.requests = []
        self._commands = collections.defaultdict(collections.deque)
        self._lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _send(self, status, body=b"", content_type="text/plain; charset=utf-8"):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                # Pages of the other origin and data: pages report here too.
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.end_headers()
                self.wfile.write(body)

            def do_OPTIONS(self):
                self._send(204)

            def do_GET(self):
                server._record("GET", self.path, self.headers)
                url = urllib.parse.urlsplit(self.path)
                path = url.path
                if path == "/command":
                    lane = urllib.parse.parse_qs(url.query).get("lane", [""])[0]
                    command = server._next_command(lane)
                    self._send(200, json.dumps(command).encode(), "application/json")
                    return
                to = urllib.parse.parse_qs(url.query).get("to", [""])[0]
                if path == "/redirect":
                    self.send_response(302)
                    self.send_header("Location", to)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                if path == "/attachment":
                    # A file the engine downloads rather than shows, under the name asked for.
                    name = urllib.parse.parse_qs(url.query).get("name", ["file"])[0]
                    body = f"attachment {name}\n".encode()
                    self.send_response(200)
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Disposition", f'attachment; filename="{name}"')
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                if path in _NAVIGATING_PAGES:
                    head, tail, extra_header = _NAVIGATING_PAGES[path](to)
                    name = path.lstrip("/")
                    body = (f'<!doctype html><html data-page="{name}"><head><meta charset="utf-8">'
                            f'<title>{name}</title><script src="/driver.js"></script>{head}</head>'
                            f'<body><p>{name}</p>{tail}</body></html>').encode()
                    self.send_response(200)
                    if extra_header:
                        self.send_header(*extra_header)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(body)
                    return
                # Under /spa the server answers like a single-page application: every path
                # shows the start page, so a page the shell opens by its address reports it.
                if path == "/" or path == "/spa" or path.startswith("/spa/"):
                    path = "/index.html"
                file = os.path.normpath(os.path.join(root, path.lstrip("/")))
                if not file.startswith(root + os.sep) or not os.path.isfile(file):
                    self._send(404, b"not found")
                    return
                with open(file, "rb") as f:
                    body = f.read()
                content_type = mimetypes.guess_type(file)[0] or "application/octet-stream"
                if content_type.startswith("text/") or content_type.endswith("javascript"):
                    content_type += "; charset=utf-8"
                self._send(200, body, content_type)

            def do_POST(self):
                server._record("POST", self.path, self.headers)
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length)
                if urllib.parse.urlsplit(self.path).path != "/report":
                    self._send(404, b"not found")
                    return
                try:
                    report = json.loads(body.decode("utf-8"))
                except (UnicodeDecodeError, json.JSONDecodeError):
                    report = {"_unparsed": body.decode("utf-8", "replace")}
                if not isinstance(report, dict):
                    report = {"_value": report}
                report["_server"] = server.name
                server.reports.add(report)
                self._send(204)

        self._httpd = _Server((host, port), Handler)
        self._httpd.daemon_threads = True
        self.host = host
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, name=f"fixture-{name}",
                                        daemon=True)
        self._thread.start()

    def url(self, path="", host=None):
        return f"http://{host or self.host}:{self.port}{path}"

    def _record(self, method, path, headers):
        with self._lock:
            self.requests.append((method, path, headers.get("User-Agent")))

    def paths(self, method="GET"):
        with self._lock:
            return [p for m, p, _ in self.requests if m == method]

    def push(self, lane="", **command):
        """Queues a command for whichever page of this server and lane polls next (a page's
        lane is the "lane" parameter of its address)."""
        with self._lock:
            self._commands[lane].append(command)

    def _next_command(self, lane):
        with self._lock:
            queue = self._commands[lane]
            return queue.popleft() if queue else {}

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()
        self._thread.join(timeout=5)
