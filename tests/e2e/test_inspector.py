"""Diagnostics mode opens the inspector of window main at start and says so in the start
line; the framework's Debug record of the inspector state shows it on standard output and in
the log file."""

import re

import harness
from harness.shell_output import START_LINE, inspector_record

INSPECTOR_OPENED = inspector_record(opened=True)


class InspectorTest(harness.E2ETest):
    def test_diagnostics_mode_opens_the_inspector(self):
        for how in ({"env": {"BRM_DESKTOP_DEBUG": "1"}}, {"args": ["--devtools"]}):
            with self.subTest(**how), self.session() as s:
                program = s.launch(**how)
                line = program.wait_for_stdout(START_LINE)
                self.assertTrue(line.group(0).endswith(" diagnostics=true updater=true"))
                program.wait_for_stdout(INSPECTOR_OPENED)
                s.report(event="load", page="index")
                s.screenshot("inspector-" + ("env" if "env" in how else "args"))
                with open(s.sandbox.log_file) as f:
                    log = f.read()
                self.assertIn(line.group(0), log.splitlines())
                self.assertRegex(log, re.compile(INSPECTOR_OPENED, re.M))
                # Opened once, and nothing closed it again.
                self.assertEqual(len(re.findall(INSPECTOR_OPENED, program.stdout(), re.M)), 1)
                self.assertNotRegex(program.stdout(), re.compile(inspector_record(False), re.M))


if __name__ == "__main__":
    harness.main()
