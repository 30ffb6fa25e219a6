"""How a benchmark figure spreads over its runs, as the start-up scripts print it."""

import statistics


def spread(values, unit, digits):
    return (f"median {statistics.median(values):.{digits}f} {unit} "
            f"(min {min(values):.{digits}f}, max {max(values):.{digits}f})")
