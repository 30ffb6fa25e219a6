"""Harness for end-to-end tests of the real executable under Xvfb."""

from .testing import E2ETest, main

__all__ = ["E2ETest", "main"]
