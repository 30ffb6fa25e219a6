#!/usr/bin/env python3
"""The page-to-program round trip, measured in one run on one display: the two bare WebKit
mechanisms (bare-ipc-roundtrip), then the shell's `desktop_sync_tray_call_state` from the
fixture's hosted page, each as sequential awaited calls. Prints the mean of each and the
shell's calls per second.

usage: run_roundtrip.py --shell <brindlemarsh-desktop> --bare <bare-ipc-roundtrip>
                        [--calls 10000]
"""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))

from harness.session import Session  # noqa: E402


def bare(session, executable, calls):
    program = session.launch(args=[str(calls)], app_url=None, sandbox=session.new_sandbox())
    program.executable = executable
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline:
        for line in program.stdout().splitlines():
            if line.startswith("{"):
                program.stop()
                return json.loads(line)
        time.sleep(0.2)
    raise SystemExit(f"the bare program gave no result:\n{program.describe()}")


def loop(session, calls, command, args):
    mark = session.reports.mark()
    session.app.push(op="invoke-loop", id=mark, count=calls, command=command, args=args)
    result = session.report(event="loop", id=mark, since=mark, timeout=600)
    if "error" in result:
        raise SystemExit(f"the shell refused {command}: {result['error']}")
    return result["ms"] * 1000 / calls


def shell(session, calls):
    """The call-state report, and a granted command whose body does nothing, so the tray
    menu's rebuild can be told from the transport's own cost."""
    program = session.launch(sandbox=session.new_sandbox())
    session.report(event="load", page="index", timeout=30)
    report = loop(session, calls, "desktop_sync_tray_call_state",
                  {"state": {"active": True, "muted": False}})
    empty = loop(session, calls, "plugin:notification|is_permission_granted",
                 {"state": {"active": True, "muted": False}})
    program.stop()
    return report, empty


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shell", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--calls", type=int, default=10000)
    options = parser.parse_args()
    with Session(os.path.abspath(options.bare), "roundtrip-bare") as s:
        mechanisms = bare(s, options.bare, options.calls)
    with Session(os.path.abspath(options.shell), "roundtrip-shell") as s:
        shell_us, empty_us = shell(s, options.calls)
    message_us = mechanisms["message_us"]
    print(f"calls each: {options.calls}")
    print(f"bare script message with reply: {message_us:8.1f} us")
    print(f"bare custom URI scheme request: {mechanisms['scheme_us']:8.1f} us")
    print(f"shell desktop_sync_tray_call_state: {shell_us:8.1f} us "
          f"({1e6 / shell_us:.0f} calls/s), {shell_us / message_us:.3f} x the bare message")
    print(f"shell notification is_permission_granted: {empty_us:8.1f} us "
          f"({1e6 / empty_us:.0f} calls/s), {empty_us / message_us:.3f} x the bare message")


if __name__ == "__main__":
    main()
