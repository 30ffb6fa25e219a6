"""The context's content-security policy in the real web view: on local content whose inline
script is admitted by its hash, the page's own script and nonce-carrying style run and a
foreign inline script is refused; without the hashes the policy's 'unsafe-inline' lets the
foreign script run too, which shows the probe can see it."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import harness  # noqa: E402
from harness.x11 import colours_in  # noqa: E402

BACKGROUND = "#0F172A"  # the nonce-carrying style
OWN = "#22C55E"         # painted by the hashed script
FOREIGN = "#EF4444"     # painted by the script the table has no hash for


class ContentSecurityPolicyTest(harness.E2ETest):
    def shows(self, args):
        with self.session(fixture=False) as s:
            s.launch(args=args, app_url=None)
            window = s.x.find_window("Policy probe")
            x, y, width, height = s.x.geometry(window)
            deadline = time.monotonic() + 20
            while True:
                shot = s.screenshot("-".join(["page", *args]) or "page", settle=0.3)
                colours = colours_in(shot, x, y, width, height)
                if OWN in colours or time.monotonic() > deadline:
                    return colours

    def test_the_hashed_script_and_the_style_run_and_a_foreign_script_is_refused(self):
        colours = self.shows([])
        self.assertIn(OWN, colours, "the page's own script did not run")
        self.assertIn(BACKGROUND, colours, "the page's style did not apply")
        self.assertNotIn(FOREIGN, colours, "a script without a hash ran")

    def test_without_the_hashes_the_foreign_script_runs(self):
        colours = self.shows(["--without-hashes"])
        self.assertIn(OWN, colours)
        self.assertIn(FOREIGN, colours)


if __name__ == "__main__":
    harness.main()
