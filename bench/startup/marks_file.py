"""The start-up marks a launch writes when BRM_START_MARKS names a file: one line
"<name> <CLOCK_MONOTONIC seconds>" per mark, the clock of Python's time.monotonic()."""

import os

VARIABLE = "BRM_START_MARKS"


def read_marks(path):
    """Each mark's first time, in monotonic seconds; empty when the launch wrote none."""
    marks = {}
    if not os.path.exists(path):
        return marks
    with open(path) as f:
        for line in f:
            name, _, seconds = line.strip().partition(" ")
            if seconds:
                marks.setdefault(name, float(seconds))
    return marks


def main_thread_gap_ms(marks):
    """Web view created to first load requested, in milliseconds, or None without both."""
    created, requested = marks.get("web-view-created"), marks.get("first-load-requested")
    return (requested - created) * 1000 if created and requested else None
