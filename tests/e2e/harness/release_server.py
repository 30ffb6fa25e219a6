"""A release server for the update tests: HTTPS on 127.0.0.1 with a certificate authority made
for the run by `openssl`, packages signed by the real `minisign`, and a recording installer."""

import base64
import http.server
import json
import os
import ssl
import subprocess
import threading


def make_certificate_authority(folder):
    """A CA and a server certificate for 127.0.0.1 signed by it; returns (ca, cert, key)."""
    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    run("req", "-x509", *curve, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=brindlemarsh update test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *curve, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n"
                "basicConstraints=CA:FALSE\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    return (os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem"),
            os.path.join(folder, "server.key"))


def make_key_pair(folder, name):
    """A minisign key pair without a password; returns (secret key path, public key path)."""
    secret, public = os.path.join(folder, f"{name}.key"), os.path.join(folder, f"{name}.pub")
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", public, "-s", secret], check=True,
                   capture_output=True)
    return secret, public


def sign(path, secret_key, legacy=False):
    """The updater's signature text of `path`: base64 of the whole minisign signature file."""
    signature = path + ".minisig"
    subprocess.run(["minisign", "-S", *(["-l"] if legacy else []), "-s", secret_key, "-m", path,
                    "-x", signature, "-t", "brindlemarsh update test"],
                   check=True, capture_output=True, input=b"")
    with open(signature, "rb") as f:
        return base64.b64encode(f.read()).decode()


class ReleaseServer:
    """Serves `routes` (path to (status, body bytes)) and keeps each request's path and
    headers."""

    def __init__(self, port, cert, key):
        self.routes = {}
        self.requests = []
        self._lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                with server._lock:
                    server.requests.append({"path": self.path, **{
                        k.lower(): v for k, v in self.headers.items()}})
                    status, body = server.routes.get(self.path, (404, b"not here"))
                self.send_response(status)
                if status != 204:
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if status != 204:
                    self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.port = port
        self._thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return f"https://127.0.0.1:{self.port}{path}"

    def serve(self, path, status=200, body=b""):
        with self._lock:
            self.routes[path] = (status, body)

    def serve_json(self, path, value):
        self.serve(path, 200, json.dumps(value).encode())

    def requested(self):
        with self._lock:
            return list(self.requests)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


RECORDING_INSTALLER = """#!/usr/bin/python3
import json, os, sys
record = os.environ["BRM_INSTALLER_RECORD"]
with open(record + ".part", "w") as f:
    json.dump(sys.argv[1:], f)
os.rename(record + ".part", record)
"""


def make_system_root(folder):
    """A test SYSTEMROOT whose System32\\msiexec.exe records the arguments it was given."""
    system32 = os.path.join(folder, "System32")
    os.makedirs(system32, exist_ok=True)
    installer = os.path.join(system32, "msiexec.exe")
    with open(installer, "w") as f:
        f.write(RECORDING_INSTALLER)
    os.chmod(installer, 0o755)
    return folder
