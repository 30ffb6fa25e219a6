"""Who turns diagnostics mode on, seen in the start line and the banner: the environment
variable (trimmed, ASCII case folded, four words), else any argument spelled exactly."""

import harness
from harness.shell_output import BANNER, START_LINE, own_stderr_lines

UNSET = None

# (BRM_DESKTOP_DEBUG, arguments, argv[0] or None, diagnostics)
BY_ENVIRONMENT = [
    (" TRUE ", [], None, True),
    ("\tyes\n", [], None, True),
    ("on", ["--DEBUG"], None, True),
    ("2", [], None, False),
    ("y", [], None, False),
    ("enable", [], None, False),
    ("", [], None, False),
    # An unaccepted value leaves the decision to the arguments.
    ("", ["--debug"], None, True),
    ("enable", ["-devtools"], None, True),
]

BY_ARGUMENTS = [
    (UNSET, ["--DEBUG"], None, False),
    (UNSET, ["--debug=1"], None, False),
    (UNSET, ["-devtools"], None, True),
    (UNSET, ["page", "-debug"], None, True),
    # The program's own path is scanned like every other argument.
    (UNSET, [], "--devtools", True),
    (UNSET, [], None, False),
]

BATCH = 4


class DiagnosticsDecisionTest(harness.E2ETest):
    def test_environment_variable(self):
        self.check(BY_ENVIRONMENT)

    def test_arguments(self):
        self.check(BY_ARGUMENTS)

    def check(self, cases):
        with self.session() as s:
            for first in range(0, len(cases), BATCH):
                batch = cases[first:first + BATCH]
                launches = [
                    s.launch(args=args, argv0=argv0, sandbox=s.new_sandbox(),
                             env={"BRM_DESKTOP_DEBUG": value})
                    for value, args, argv0, _ in batch
                ]
                for (value, args, argv0, expected), program in zip(batch, launches):
                    with self.subTest(debug=value, args=args, argv0=argv0):
                        line = program.wait_for_stdout(START_LINE)
                        self.assertEqual(line["diagnostics"], "true" if expected else "false")
                        self.assertEqual(line["app_url"], s.app.url())
                        # The banner is the one line the shell itself writes to stderr.
                        self.assertEqual(own_stderr_lines(program.stderr()),
                                         [BANNER] if expected else [], program.describe())
                for program in launches:
                    program.stop()


if __name__ == "__main__":
    harness.main()
