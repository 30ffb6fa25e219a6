#!/usr/bin/env python3
"""Start-up cost of the shell against a bare web-view window on the same machine.

For each program, over several runs: the time from process start to the page's load event (as
the page reports it to the fixture server), and the proportional set size of the whole process
tree (program, web and network processes, sandbox helpers) shortly after load. Prints the
medians. Each run gets a fresh private home; each program keeps its display and fixture
servers across its runs.

usage: run_startup.py --shell <brindlemarsh-desktop> --bare <bare-webview-window> [--runs 5]
                      [--compositing]
"""

import argparse
import contextlib
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))

from harness.program import pss_kib  # noqa: E402
from harness.session import Session  # noqa: E402

# Memory is read this long after load, once the web process has finished its first paint.
SETTLE = 1.0


def measure(session, launch):
    mark = session.reports.mark()
    program = launch()
    load = session.report(event="load", page="index", since=mark, timeout=30)
    seconds = load["_received"] - program.started
    time.sleep(SETTLE)
    tree = program.tree()
    kib = pss_kib(tree)
    program.stop()
    return seconds, kib, len(tree)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shell", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compositing", action="store_true",
                        help="leave the web view's compositing on (the tests switch it off)")
    options = parser.parse_args()
    env = {"WEBKIT_DISABLE_COMPOSITING_MODE": None} if options.compositing else {}

    programs = [
        ("bare web view", options.bare,
         lambda s: s.launch(args=[s.app.url("/"), "Bare"], app_url=None, env=env,
                            sandbox=s.new_sandbox())),
        ("shell", options.shell, lambda s: s.launch(env=env, sandbox=s.new_sandbox())),
    ]
    medians = {}
    with contextlib.ExitStack() as stack:
        sessions = [stack.enter_context(Session(os.path.abspath(executable),
                                                "bench-" + name.replace(" ", "-")))
                    for name, executable, _ in programs]
        # Runs alternate between the programs, so a change in machine load hits both alike.
        runs = {name: [] for name, _, _ in programs}
        for _ in range(options.runs):
            for (name, _, launch), s in zip(programs, sessions):
                runs[name].append(measure(s, lambda: launch(s)))
    for name, results in runs.items():
        for i, (seconds, kib, count) in enumerate(results, 1):
            print(f"{name:14s} run {i}: load {seconds:.3f} s, PSS {kib / 1024:.1f} MiB "
                  f"({count} processes)")
        medians[name] = (statistics.median(r[0] for r in results),
                         statistics.median(r[1] for r in results) / 1024)
    print()
    for name, (seconds, mib) in medians.items():
        print(f"median {name:14s}: load {seconds:.3f} s, PSS {mib:.1f} MiB")
    (bare_s, bare_mib), (shell_s, shell_mib) = medians["bare web view"], medians["shell"]
    print(f"shell overhead: load {shell_s - bare_s:+.3f} s, PSS {shell_mib - bare_mib:+.1f} MiB")


if __name__ == "__main__":
    main()
