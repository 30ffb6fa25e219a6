#!/usr/bin/env python3
"""Checks, downloads and verifies a 200 MB package from a release server on 127.0.0.1 with the
updater's own code, and times `minisign -V` on the same file in the same run. With --shell, also
runs the update-test executable under Xvfb against the same package (its installer start fails
on purpose, so it keeps running) and reads its peak resident memory, against a run answered 204.

    bench/update/run_update_bench.py <build>/bench/update/update_download_bench [--mb 200]
        [--legacy] [--shell <build>/brindlemarsh-desktop-update-test]
"""

import argparse
import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from harness import release_server as rs  # noqa: E402
from harness.display import Xvfb  # noqa: E402
from harness.program import Program  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--mb", type=int, default=200)
    parser.add_argument("--legacy", action="store_true", help="sign in the legacy form")
    parser.add_argument("--shell", help="the update-test executable (its key and port)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brm-update-bench-",
                                     ignore_cleanup_errors=True) as folder:
        ca, cert, key = rs.make_certificate_authority(folder)
        secret, public = rs.make_key_pair(folder, "bench")
        package = os.path.join(folder, "package.msi")
        with open(package, "wb") as f:
            f.write(bytes.fromhex("D0CF11E0A1B11AE1"))
            for _ in range(args.mb):
                f.write(os.urandom(1 << 20))
        size = os.path.getsize(package)
        signature = rs.sign(package, secret, legacy=args.legacy)
        server = rs.ReleaseServer(free_port(), cert, key)
        with open(package, "rb") as f:
            server.serve("/package.msi", 200, f.read())
        server.serve_json("/latest.json", {"version": "0.2.0", "platforms": {
            "windows-x86_64-msi": {"url": server.url("/package.msi"), "signature": signature}}})
        with open(public, "rb") as f:
            pubkey = base64.b64encode(f.read()).decode()
        try:
            env = dict(os.environ, SSL_CERT_FILE=ca)
            env.pop("https_proxy", None)
            out = subprocess.run([args.driver, server.url("/latest.json"), pubkey], env=env,
                                 check=True, capture_output=True, text=True).stdout
            ours = json.loads(out)
        finally:
            server.close()

        start = time.monotonic()
        subprocess.run(["minisign", "-V", "-q", "-p", public, "-m", package,
                        "-x", package + ".minisig"], check=True)
        minisign_s = time.monotonic() - start

        shell = shell_peaks(args, folder, package, ca, cert, key) if args.shell else None

    mib = size / (1 << 20)
    form = "legacy" if args.legacy else "prehashed"
    print(f"package: {size} bytes ({mib:.1f} MiB), {form} signature")
    print(f"updater check: {ours['check_s'] * 1000:.1f} ms")
    print(f"updater download: {ours['download_s']:.3f} s ({mib / ours['download_s']:.0f} MiB/s)")
    print(f"updater verify: {ours['verify_s']:.3f} s ({mib / ours['verify_s']:.0f} MiB/s)")
    print(f"minisign -V: {minisign_s:.3f} s ({mib / minisign_s:.0f} MiB/s, process start "
          "included)")
    print(f"updater peak resident memory: {ours['peak_kib'] / 1024:.1f} MiB "
          f"= {ours['peak_kib'] * 1024 / size:.2f} x the package")
    if shell:
        idle, updating = shell
        print(f"shell peak resident memory: {updating / 1024:.1f} MiB with the package, "
              f"{idle / 1024:.1f} MiB answered 204; difference {(updating - idle) / 1024:.1f} MiB "
              f"= {(updating - idle) * 1024 / size:.2f} x the package")


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def shell_peaks(args, folder, package, ca, cert, key):
    """The shell's own peak resident memory (its web processes apart) after a check answered
    204 and after one that downloaded and verified `package`."""
    build = os.path.dirname(os.path.abspath(args.shell))
    keys = os.path.join(build, "tests", "e2e", "update", "keys")
    signature = rs.sign(package, os.path.join(keys, "update.key"))
    server = rs.ReleaseServer(int(os.environ.get("BRM_UPDATE_TEST_PORT", "48443")), cert, key)
    manifest = "/releases/latest/download/latest.json"
    with open(package, "rb") as f:
        server.serve("/package.msi", 200, f.read())
    display = Xvfb()
    peaks = []
    try:
        for answer in ("204", "package"):
            if answer == "204":
                server.serve(manifest, 204)
            else:
                server.serve_json(manifest, {"version": "0.2.0", "platforms": {
                    "windows-x86_64-msi": {"url": server.url("/package.msi"),
                                           "signature": signature}}})
            home = tempfile.mkdtemp(dir=folder)
            tmp = os.path.join(home, "tmp")
            os.makedirs(tmp)
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                   "XDG_DATA_HOME": home, "XDG_RUNTIME_DIR": home, "DISPLAY": display.name,
                   "SSL_CERT_FILE": ca, "TMPDIR": tmp, "SYSTEMROOT": os.path.join(home, "none"),
                   "BRM_DESKTOP_APP_URL": "http://local-content.localhost/",
                   "WEBKIT_DISABLE_COMPOSITING_MODE": "1", "NO_AT_BRIDGE": "1"}
            shell = Program([os.path.abspath(args.shell)], env, home, "shell")
            wanted = "desktop update check failed" if answer == "package" else "started"
            shell.wait_for_stdout(wanted, timeout=120)
            if answer == "204":
                time.sleep(3)  # the check and the page settle
            peaks.append(peak_kib(shell.pid))
            shell.stop()
    finally:
        display.stop()
        server.close()
    return peaks


if __name__ == "__main__":
    main()
