"""`cmake --install` registers the brindlemarsh scheme: with the desktop database of the
installed entry, the desktop's URL opener starts the installed program with the link, and that
launch hands it to the running instance."""

import os
import subprocess
import tempfile

import harness
from harness.shell_output import START_LINE

ENTRY = "brindlemarsh-desktop.desktop"
MODULES = ("libbrm_gtk_runtime.so", "libbrm_webkit_views.so")


def build_tree(executable):
    folder = os.path.dirname(os.path.abspath(executable))
    while not os.path.isfile(os.path.join(folder, "CMakeCache.txt")):
        parent = os.path.dirname(folder)
        if parent == folder:
            raise AssertionError(f"{executable} is not in a build tree")
        folder = parent
    return folder


class InstallSchemeTest(harness.E2ETest):
    def test_xdg_open_reaches_the_running_instance(self):
        build_dir = build_tree(harness.testing.EXECUTABLE)
        with tempfile.TemporaryDirectory(prefix="brm-prefix-") as prefix, self.session() as s:
            subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                           capture_output=True, timeout=120)
            installed = os.path.join(prefix, "bin", "brindlemarsh-desktop")
            applications = os.path.join(prefix, "share", "applications")
            with open(os.path.join(applications, ENTRY)) as f:
                entry = f.read().splitlines()
            self.assertIn("MimeType=x-scheme-handler/brindlemarsh;", entry)
            self.assertIn(f"Exec={installed} %u", entry)
            modules = {module: [os.path.join(folder, module)
                                for folder, _, names in os.walk(prefix) if module in names]
                       for module in MODULES}
            for module, paths in modules.items():
                self.assertEqual(len(paths), 1, (module, paths))
            for size in ("32x32", "128x128", "256x256"):
                self.assertTrue(os.path.isfile(os.path.join(
                    prefix, "share", "icons", "hicolor", size, "apps", "brindlemarsh-desktop.png")))
            subprocess.run(["update-desktop-database", applications], check=True, timeout=30)

            # The installed program is the one that runs, and the prefix is where the desktop
            # looks for applications.
            s.executable = installed
            data_dirs = os.path.join(prefix, "share") + ":" + s.sandbox.data_dirs
            env = {"XDG_DATA_DIRS": data_dirs}
            first = s.launch(app_url=s.app.url("/spa"), env=env)
            first.wait_for_stdout(START_LINE)
            s.report(event="load", href=s.app.url("/spa"))
            # The runtime and the web views come from the installed modules, not the build
            # tree's.
            mapped = first.mapped_files(whole_tree=True)
            for module, paths in modules.items():
                loaded = {f for f in mapped if f.endswith(module)}
                self.assertEqual(loaded, {os.path.realpath(paths[0])}, module)
            mark = s.reports.mark()

            opener_env = s.sandbox.env(s.xvfb.name)
            opener_env.update(env, BRM_DESKTOP_APP_URL=s.app.url("/spa"))
            opened = subprocess.run(["xdg-open", "brindlemarsh://open/x"], env=opener_env,
                                    capture_output=True, text=True, timeout=30)
            self.assertEqual(opened.returncode, 0, opened.stderr)
            load = s.report(event="load", since=mark)
            self.assertEqual(load["href"], s.app.url("/spa/x"))
            self.assertTrue(first.running())
            self.assertEqual(len(s.x.windows("^Brindlemarsh$")), 1)


if __name__ == "__main__":
    harness.main(budget=110)
