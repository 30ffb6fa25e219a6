#!/usr/bin/env python3
"""Checks, downloads and verifies a 200 MB package from a release server on 127.0.0.1 with the
updater's own code, and times `minisign -V` on the same file in the same run.

    bench/update/run_update_bench.py <build>/bench/update/update_download_bench [--mb 200]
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--mb", type=int, default=200)
    parser.add_argument("--legacy", action="store_true", help="sign in the legacy form")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brm-update-bench-") as folder:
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


if __name__ == "__main__":
    main()
