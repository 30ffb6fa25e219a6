#!/usr/bin/env python3
"""The cold start before the engine, from a traced launch: for the shell and the bare web-view
window, the time from static initialisation (glibc's early set-up, the first thing after the
loader has bound every library) to the connection to the X server, and from there to the
engine's first process (the exec of a WebKit helper); for the shell also the life of its
context thread and the main thread's gap from creating the web view to requesting its first
load (from the marks BRM_START_MARKS asks for), and with --heap-growths how often that thread grew its heap (tracing those
calls slows the thread, so its time is then not the cold figure). Each launch runs under strace with a seccomp filter, so only the few
system calls that mark these points stop the process. Launches alternate in an order shuffled
per round; prints each launch and the median and min-max of each figure.

usage: trace_start.py --shell <brindlemarsh-desktop> --bare <bare-webview-window> [--rounds 7]
                      [--pause 1] [--heap-growths]
"""

import argparse
import contextlib
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from harness.session import Session  # noqa: E402
from marks_file import VARIABLE, main_thread_gap_ms, read_marks  # noqa: E402
from spread import spread  # noqa: E402

SYSCALLS = "prlimit64,connect,prctl,exit,execve"
LINE = re.compile(r"^(\d+)\s+(\d+\.\d+) (\w+)\((.*)")


def marks(trace_path):
    """Milliseconds from static initialisation to the X connection and from there to the
    engine's first process; the context thread's life and its heap growths (None without
    one)."""
    main_pid = start = x_connect = engine = thread = thread_start = thread_end = None
    growths = 0
    with open(trace_path) as trace:
        for line in trace:
            m = LINE.match(line)
            if not m:
                continue
            pid, t, call, args = int(m.group(1)), float(m.group(2)), m.group(3), m.group(4)
            if main_pid is None:
                main_pid = pid
            if pid == main_pid and call == "prlimit64" and start is None:
                start = t
            elif pid == main_pid and call == "connect" and "X11-unix" in args and x_connect is None:
                x_connect = t
            elif call == "execve" and pid != main_pid and "webkit" in args and engine is None:
                engine = t
            elif call == "prctl" and '"build-context"' in args:
                thread, thread_start = pid, t
            elif call == "mprotect" and pid == thread and thread_end is None:
                growths += 1
            elif call == "exit" and pid == thread and thread_end is None:
                thread_end = t
    context = (thread_end - thread_start) * 1000 if thread_end else None
    return ((x_connect - start) * 1000, (engine - x_connect) * 1000, context,
            growths if thread_end else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shell", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--pause", type=float, default=1.0)
    parser.add_argument("--heap-growths", action="store_true")
    options = parser.parse_args()
    syscalls = SYSCALLS + (",mprotect" if options.heap_growths else "")
    programs = {"bare web view": options.bare, "shell": options.shell}
    figures = {name: {"static init to X connection": [], "X connection to engine": []}
               for name in programs}
    figures["shell"]["context thread"] = []
    for name in programs:
        figures[name]["web view to first load request"] = []
    if options.heap_growths:
        figures["shell"]["context thread heap growths"] = []
    with contextlib.ExitStack() as stack:
        work = stack.enter_context(tempfile.TemporaryDirectory(prefix="brm-trace-"))
        page = os.path.join(work, "page")
        subprocess.run([sys.executable, os.path.join(HERE, "generate_page.py"), page], check=True)
        sessions = {name: stack.enter_context(Session(os.path.abspath(exe),
                                                      "trace-" + name.replace(" ", "-"),
                                                      app_root=page))
                    for name, exe in programs.items()}
        order = random.Random()
        for round_number in range(1, options.rounds + 1):
            names = list(programs)
            order.shuffle(names)
            for name in names:
                time.sleep(options.pause)
                s = sessions[name]
                trace = os.path.join(work, f"{name.replace(' ', '-')}-{round_number}.trace")
                through = (f'exec strace -f --seccomp-bpf -ttt -e trace={syscalls} -o {trace} '
                           '"$0" "$@"')
                marks_path = trace + ".marks"
                env = {VARIABLE: marks_path}
                mark = s.reports.mark()
                if name == "shell":
                    program = s.launch(through=through, env=env, sandbox=s.new_sandbox())
                else:
                    program = s.launch(args=[s.app.url("/"), "Bare"], app_url=None, env=env,
                                       through=through, sandbox=s.new_sandbox())
                s.report(event="load", page="index", since=mark, timeout=60)
                program.stop()
                x_ms, engine_ms, context_ms, growths = marks(trace)
                got = figures[name]
                got["static init to X connection"].append(x_ms)
                got["X connection to engine"].append(engine_ms)
                line = (f"round {round_number} {name:14s}: static init to X connection "
                        f"{x_ms:.1f} ms, X connection to engine {engine_ms:.1f} ms")
                gap = main_thread_gap_ms(read_marks(marks_path))
                if gap is not None:
                    got["web view to first load request"].append(gap)
                    line += f", web view to first load request {gap:.2f} ms"
                if context_ms is not None:
                    got["context thread"].append(context_ms)
                    line += f", context thread {context_ms:.1f} ms"
                    if options.heap_growths:
                        got["context thread heap growths"].append(growths)
                        line += f" ({growths} heap growths)"
                print(line, flush=True)
    print()
    for name, named in figures.items():
        for figure, values in named.items():
            if not values:
                continue
            if figure.endswith("growths"):
                print(f"{name:14s} {figure}: median {statistics.median(values):g} "
                      f"(min {min(values)}, max {max(values)})")
            else:
                print(f"{name:14s} {figure}: {spread(values, 'ms', 1)}")


if __name__ == "__main__":
    main()
