#!/usr/bin/env python3
"""Wall time of a later launch that hands a link to the running instance, from exec to its
exit, beside a program that only initialises the toolkit and exits and, if given, an empty libc
program, in the same run and on the same display. Prints the medians and their ratios, and the
libraries one more later launch loads, as the dynamic loader reports them.

usage: run_handover.py --shell <brindlemarsh-desktop> --bare <bare-toolkit-start>
                       [--empty <empty-libc-program>] [--runs 20]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))

from harness.session import Session  # noqa: E402
from harness.shell_output import START_LINE  # noqa: E402


def timed(argv, env, cwd):
    started = time.monotonic()
    status = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    seconds = time.monotonic() - started
    if status != 0:
        raise SystemExit(f"{argv[0]} ended with status {status}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shell", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--empty")
    parser.add_argument("--runs", type=int, default=20)
    options = parser.parse_args()

    with Session(os.path.abspath(options.shell), "bench-handover") as s:
        first = s.launch(app_url=s.app.url("/spa"))
        first.wait_for_stdout(START_LINE, timeout=30)
        s.report(event="load", page="index", timeout=30)
        env = s.sandbox.env(s.xvfb.name)
        env["BRM_DESKTOP_APP_URL"] = s.app.url("/spa")
        handover, bare, empty = [], [], []
        # Interleaved, so both see the same load on the machine.
        for i in range(options.runs):
            handover.append(timed([s.executable, f"brindlemarsh://open/bench/{i}"], env,
                                  s.sandbox.root))
            bare.append(timed([os.path.abspath(options.bare)], env, s.sandbox.root))
            if options.empty:
                empty.append(timed([os.path.abspath(options.empty)], env, s.sandbox.root))
        traced = subprocess.run([s.executable, "brindlemarsh://open/bench/traced"],
                                env=dict(env, LD_DEBUG="files"), cwd=s.sandbox.root,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        loaded = sorted({m.group(1) for m in re.finditer(r"\bfile=(\S+)", traced.stderr)})
        if not first.running():
            raise SystemExit("the running instance ended during the benchmark")
        last = s.report(event="load", href=s.app.url("/spa/bench/traced"))
        assert last
    h, b = statistics.median(handover), statistics.median(bare)
    print(f"later launch with hand-over: median {h * 1000:.1f} ms over {options.runs} runs")
    print(f"bare toolkit start:          median {b * 1000:.1f} ms over {options.runs} runs")
    print(f"ratio: {h / b:.2f}")
    print(f"libraries a later launch loads ({len(loaded)}): {' '.join(loaded)}")
    if empty:
        e = statistics.median(empty)
        print(f"empty libc program:          median {e * 1000:.1f} ms over {options.runs} runs")
        print(f"ratio to the empty program: {h / e:.2f}")


if __name__ == "__main__":
    main()
