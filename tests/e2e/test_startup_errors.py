"""A bad application address ends the launch with its one line on standard error and status 1,
before anything else exists: no banner, no log file, no single-instance claim, no display."""

import os

import harness

INVALID = "Invalid BRM_DESKTOP_APP_URL: "
NOT_WEB = "App URL must use http or https"

ADDRESS_FAILURES = [
    ("file:///x", NOT_WEB),
    ("///", INVALID + "relative URL without a base"),
    ("https://", INVALID + "empty host"),
    ("http://localhost:70000", INVALID + "invalid port number"),
    # Parses with the scheme "localhost".
    ("localhost:3000", NOT_WEB),
    ("ftp://localhost", NOT_WEB),
    ("  http://[::1/  ", INVALID + "invalid IPv6 address"),
]

DIAGNOSTICS_ON = [
    ({}, []),
    ({"BRM_DESKTOP_DEBUG": "1"}, []),
    ({}, ["--devtools"]),
]


class StartupErrorTest(harness.E2ETest):
    def test_address_failures(self):
        # No DISPLAY at all: a launch that got as far as the toolkit would fail differently.
        with self.session(display=False, fixture=False) as s:
            runtime_before = sorted(os.listdir(s.sandbox.runtime_dir))
            for app_url, message in ADDRESS_FAILURES:
                for env, args in DIAGNOSTICS_ON:
                    with self.subTest(app_url=app_url, env=env, args=args):
                        program = s.launch(args=args, env=env, app_url=app_url)
                        self.assertEqual(program.wait_exit(), 1, program.describe())
                        self.assertEqual(program.stderr(), message + "\n")
                        self.assertEqual(program.stdout(), "")
                        self.assertFalse(os.path.exists(s.sandbox.log_dir))
                        # The single-instance lock and socket would appear here.
                        self.assertEqual(sorted(os.listdir(s.sandbox.runtime_dir)), runtime_before)


if __name__ == "__main__":
    harness.main()
