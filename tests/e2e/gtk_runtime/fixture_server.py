"""The loopback "hosted application" for the runtime test: a few pages and a /report endpoint
through which a page tells the test what it saw. Every request path is recorded."""

import http.server
import threading
import urllib.parse

PAGES = {
    "/index.html": """<!doctype html><html><head><title>fixture</title>
<style>body{margin:0} #same{display:block;width:100%;height:300px;background:#3a7}</style>
</head><body>
<a id="same" href="/same-origin-target.html">same-origin link</a>
<iframe id="frame" src="{other}/frame.html" width="400" height="200"></iframe>
<script>
fetch('/report?ua=' + encodeURIComponent(navigator.userAgent) +
      '&inner=' + innerWidth + 'x' + innerHeight);
</script></body></html>""",
    # Loads in a cross-origin frame, then navigates that frame once more.
    "/frame.html": """<!doctype html><html><body style="background:#fc3">frame
<script>setTimeout(() => location.href = '/frame-next.html', 200);</script></body></html>""",
    "/frame-next.html": "<!doctype html><html><body style='background:#f93'>frame next</body></html>",
    "/same-origin-target.html": "<!doctype html><html><body>same-origin target</body></html>",
    "/top-target.html": "<!doctype html><html><body>cross-origin top target</body></html>",
    "/popup.html": "<!doctype html><html><body>popup</body></html>",
}


class Fixture:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []  # (path, user agent header)
        self.reports = {}
        fixture = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                with fixture.lock:
                    fixture.requests.append((url.path, self.headers.get("User-Agent")))
                    if url.path == "/report":
                        for key, values in urllib.parse.parse_qs(url.query).items():
                            fixture.reports[key] = values[0]
                body = PAGES.get(url.path)
                if url.path == "/report":
                    body = ""
                if body is None:
                    self.send_error(404)
                    return
                body = body.replace("{other}", fixture.other_origin).encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        self.origin = f"http://127.0.0.1:{self.port}"
        # Same server, other host name: a different origin for the page.
        self.other_origin = f"http://localhost:{self.port}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def paths(self):
        with self.lock:
            return [p for p, _ in self.requests]

    def report(self, key):
        with self.lock:
            return self.reports.get(key)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
