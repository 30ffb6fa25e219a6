"""The log of the real program: the start line on standard output and in the log file, in the
same exact layout; a log folder that cannot be made, or a log path that is not a regular file,
stops the program at start."""

import datetime
import os
import re
import time

import harness
from harness.shell_output import START_LINE, own_stderr_lines


class LogOutputTest(harness.E2ETest):
    def test_start_line_reaches_both_outputs_in_the_exact_layout(self):
        with self.session() as s:
            before = datetime.datetime.now(datetime.timezone.utc)
            # A POSIX zone 14 hours east of UTC, needing no zone data: the local date differs.
            program = s.launch(env={"TZ": "BRM-14"})
            line = program.wait_for_stdout(START_LINE).group(0)
            after = datetime.datetime.now(datetime.timezone.utc)
            self.assertEqual(line.split("] ", 1)[1],
                             f"Brindlemarsh desktop started; app_url={s.app.url().rstrip('/')} "
                             "diagnostics=false updater=true")
            stamp = datetime.datetime.strptime(line[:22], "[%Y-%m-%d][%H:%M:%S]").replace(
                tzinfo=datetime.timezone.utc)
            self.assertLessEqual(before.replace(microsecond=0), stamp)
            self.assertLessEqual(stamp, after)

            self.assertTrue(s.sandbox.log_file.endswith(
                "/com.brindlemarsh.desktop/logs/brindlemarsh-desktop.log"))
            with open(s.sandbox.log_file, "rb") as f:
                content = f.read()
            self.assertIn(line.encode() + b"\n", content)
            self.assertNotIn(b"\r", content)
            self.assertNotIn(b"\x1b", program.stdout().encode())  # no colour codes

    def test_a_closed_standard_output_swallows_the_lines(self):
        with self.session() as s:
            # Started with descriptor 1 closed, as a launcher without a console may do.
            program = s.launch(through='exec "$0" >&-')
            deadline = time.monotonic() + 20
            while not self.start_line_in(s.sandbox.log_file):
                self.assertTrue(program.running(), program.describe())
                self.assertLess(time.monotonic(), deadline, "no start line in the log file")
                time.sleep(0.1)
            s.report(event="load", page="index")
            s.x.find_window("Brindlemarsh")
            # Not the display connection or the log file: what reached it went nowhere.
            self.assertEqual(os.readlink(f"/proc/{program.process.pid}/fd/1"), "/dev/null")
            self.assertTrue(program.running(), program.describe())

    @staticmethod
    def start_line_in(path):
        try:
            with open(path) as f:
                return re.search(START_LINE, f.read(), re.M)
        except FileNotFoundError:
            return None

    def test_a_log_folder_that_cannot_be_made_ends_the_program_with_101(self):
        with self.session() as s:
            blocker = os.path.join(s.sandbox.root, "not-a-folder")
            with open(blocker, "w") as f:
                f.write("a regular file where the data folder should be\n")
            program = s.launch(env={"XDG_DATA_HOME": blocker})
            self.assertEqual(program.wait_exit(), 101)
            self.assertEqual(program.stdout(), "")
            lines = own_stderr_lines(program.stderr())
            self.assertEqual(len(lines), 1, lines)
            self.assertRegex(lines[0], r"^error while running the desktop framework application: "
                             r"failed to initialise component `log`: cannot create the log "
                             r"directory .*/not-a-folder/com\.brindlemarsh\.desktop/logs: "
                             r"Not a directory \(os error 20\)$")
            self.assertFalse(s.x.windows("Brindlemarsh"))

    def test_a_fifo_at_the_log_path_ends_the_program_with_101_at_once(self):
        with self.session() as s:
            # The same launch failing at the same step for another reason sets the pace: what
            # comes before the log (the toolkit, the context) takes most of a second when the
            # machine is loaded.
            blocker = os.path.join(s.sandbox.root, "not-a-folder")
            with open(blocker, "w") as f:
                f.write("a regular file where the data folder should be\n")
            started = time.monotonic()
            self.assertEqual(s.launch(env={"XDG_DATA_HOME": blocker}).wait_exit(), 101)
            pace = time.monotonic() - started

            os.makedirs(s.sandbox.log_dir)
            os.mkfifo(s.sandbox.log_file)
            started = time.monotonic()
            program = s.launch()
            self.assertEqual(program.wait_exit(), 101)
            self.assertLess(time.monotonic() - started, pace + 1.0)
            lines = own_stderr_lines(program.stderr())
            self.assertEqual(lines, [
                "error while running the desktop framework application: failed to initialise "
                f"component `log`: cannot open the log file {s.sandbox.log_file}: not a regular "
                "file"])
            self.assertFalse(s.x.windows("Brindlemarsh"))

if __name__ == "__main__":
    harness.main()
