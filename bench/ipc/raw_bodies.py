#!/usr/bin/env python3
"""Raw argument bodies: what one call of N MiB costs the program, from the admitted page
through the invoke function and from a keyless frame of another origin doing the most it can:
posting straight to the message handler where it finds one, else to the top page, after which
the page makes its next call. One fresh launch per case; prints one JSON line per case with the
wall time, the program's CPU time over the call (for a frame, up to the page's next answer) and
its peak resident memory (VmHWM) against the one before the call.

usage: raw_bodies.py --shell <brindlemarsh-desktop> [--sizes 1,4,16] [--timeout 180]
"""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))

from harness.session import Session  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_s(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def one(session, source, mib, timeout):
    program = session.launch(sandbox=session.new_sandbox())
    session.report(event="load", page="index", timeout=30)
    server = session.app
    if source == "frame":
        mark = session.reports.mark()
        session.app.push(op="iframe", src=session.other.url("/frame.html"))
        session.report(event="load", page="frame", since=mark, timeout=30)
        server = session.other
    time.sleep(0.5)
    pid = program.pid
    cpu0, peak0, start = cpu_s(pid), peak_mb(pid), time.monotonic()
    mark = session.reports.mark()
    size = mib << 20
    if source == "page":
        server.push(op="invoke", id=mark, command="desktop_focus_main_window", size=size,
                    wait=timeout * 1000)
    else:
        server.push(op="post", id=mark, size=size, wait=timeout * 1000, top=True,
                    message={"command": "x", "raw": True})
    answer = wait_answer(session, mark, timeout)
    result = {"source": source, "mib": mib}
    if source == "frame":
        mark = session.reports.mark()
        session.app.push(op="invoke", id=mark, command="desktop_focus_main_window",
                         wait=timeout * 1000)
        result["next_call"] = fields(wait_answer(session, mark, timeout), ("ok", "ms"))
    wall = time.monotonic() - start
    result.update({"wall_s": round(wall, 2), "cpu_s": round(cpu_s(pid) - cpu0, 2),
                   "peak_mb": round(peak_mb(pid), 1), "peak_before_mb": round(peak0, 1),
                   "answer": fields(answer, ("ok", "value", "error", "dropped", "missing",
                                             "timeout"))})
    program.stop()
    return result


def wait_answer(session, mark, timeout):
    try:
        return session.report(event="answer", id=mark, since=mark, timeout=timeout + 10)
    except AssertionError:
        return {"timeout": True}


def fields(answer, names):
    return {k: round(answer[k], 1) if k == "ms" else answer[k] for k in names if k in answer}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shell", required=True)
    parser.add_argument("--sizes", default="1,4,16,17")
    parser.add_argument("--sources", default="page,frame")
    parser.add_argument("--timeout", type=int, default=180)
    opts = parser.parse_args()
    with Session(os.path.abspath(opts.shell), "raw_bodies") as session:
        for source in opts.sources.split(","):
            for mib in (int(m) for m in opts.sizes.split(",")):
                print(json.dumps(one(session, source, mib, opts.timeout)), flush=True)


if __name__ == "__main__":
    main()
