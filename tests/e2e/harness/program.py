"""One launch of the executable: its output captured to files, its whole process tree ended
when the test is done."""

import os
import re
import signal
import subprocess
import time


class Program:
    def __init__(self, argv, env, workdir, name="run", executable=None):
        self.stdout_path = os.path.join(workdir, f"{name}.stdout")
        self.stderr_path = os.path.join(workdir, f"{name}.stderr")
        self.started = time.monotonic()
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(argv, executable=executable, env=env, cwd=workdir,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            start_new_session=True)
        self.pid = self.process.pid

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"process still running after {timeout}s\n{self.describe()}")

    def wait_for_stdout(self, pattern, timeout=60):
        """The first match of `pattern` in standard output; fails early if the process ends."""
        regex = re.compile(pattern, re.M)
        deadline = time.monotonic() + timeout
        while True:
            match = regex.search(self.stdout())
            if match:
                return match
            if not self.running():
                raise AssertionError(f"process ended (status {self.process.returncode}) before "
                                     f"printing /{pattern}/\n{self.describe()}")
            if time.monotonic() > deadline:
                raise AssertionError(f"no /{pattern}/ on stdout within {timeout}s\n{self.describe()}")
            time.sleep(0.05)

    def describe(self):
        return f"--- stdout ---\n{self.stdout()[-4000:]}\n--- stderr ---\n{self.stderr()[-4000:]}"

    def tree(self):
        """Process ids of the launch and all its descendants that are alive now."""
        pids, queue = [], [self.pid]
        while queue:
            pid = queue.pop()
            pids.append(pid)
            try:
                for task in os.listdir(f"/proc/{pid}/task"):
                    with open(f"/proc/{pid}/task/{task}/children") as f:
                        queue.extend(int(c) for c in f.read().split())
            except (FileNotFoundError, ProcessLookupError):
                pass
        return pids

    def mapped_files(self, whole_tree=False):
        """Paths of the files mapped now by the launch (with its descendants if asked)."""
        files = set()
        for pid in self.tree() if whole_tree else [self.pid]:
            try:
                with open(f"/proc/{pid}/maps") as f:
                    files.update(line.split(None, 5)[5].strip() for line in f
                                 if len(line.split(None, 5)) == 6)
            except (FileNotFoundError, ProcessLookupError, PermissionError):
                pass
        return files

    def stop(self):
        """Ends the launch and everything it started (web processes may sit in sessions of
        their own, so each descendant is signalled by id too)."""
        if self.process.poll() is not None and not self._descendants():
            return
        for sig, grace in ((signal.SIGTERM, 3), (signal.SIGKILL, 5)):
            for pid in [self.pid] + self._descendants():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                os.killpg(self.pid, sig)
            except (ProcessLookupError, PermissionError):
                pass
            deadline = time.monotonic() + grace
            while time.monotonic() < deadline:
                if self.process.poll() is not None and not self._descendants():
                    return
                time.sleep(0.05)

    def _descendants(self):
        return self.tree()[1:] if self.process.poll() is None else _orphans_of_session(self.pid)


def end_process(process):
    """Stops a helper the harness started (display, bus): politely, then for good."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)


def _orphans_of_session(sid):
    # Once the launch has ended its children are re-parented; they still carry its session.
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError, IndexError):
            continue
        if int(fields[3]) == sid and fields[0] != "Z":
            found.append(int(entry))
    return found


def pss_kib(pids):
    """Proportional set size of these processes together, in KiB."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except (FileNotFoundError, ProcessLookupError, PermissionError):
            pass
    return total
