"""The update check of the real program against a release server on 127.0.0.1: the manifest,
the download, the minisign check with keys and signatures of the real tool, and the recording
msiexec the installer launch reaches."""

import io
import json
import os
import re
import shutil
import tempfile
import time
import zipfile

import harness
from harness import release_server as rs

PORT = int(os.environ.get("BRM_UPDATE_TEST_PORT", "48443"))
KEY = os.environ.get("BRM_UPDATE_TEST_KEY")
MANIFEST = "/releases/latest/download/latest.json"
PREFIX = r"^\[[^]]+\]\[[^]]+\]\[brindlemarsh_desktop_lib\]"
WARN = PREFIX + r"\[WARN\] desktop update check failed: (?P<text>.*)$"


def available(version):
    return re.compile(PREFIX + r"\[INFO\] desktop update available: " + re.escape(version) + "$",
                      re.M)


MSI_MAGIC = bytes.fromhex("D0CF11E0A1B11AE1")
# Long enough for a check that would write something to have written it.
QUIET = 2.0


class UpdateTest(harness.E2ETest):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brm-update-")
        cls.ca, cert, key = rs.make_certificate_authority(cls.folder)
        cls.server = rs.ReleaseServer(PORT, cert, key)
        cls.other_key, _ = rs.make_key_pair(cls.folder, "other")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.server.routes.clear()
        self.server.requests.clear()
        self.run_dir = tempfile.mkdtemp(prefix="run-", dir=self.folder)
        # TMPDIR sits inside a folder of its own, so a write beside it can be seen.
        self.tmp = os.path.join(self.run_dir, "tmp")
        os.makedirs(self.tmp)
        self.system_root = rs.make_system_root(os.path.join(self.run_dir, "windows"))
        self.record = os.path.join(self.run_dir, "installer.json")

    def env(self, **extra):
        env = {"SSL_CERT_FILE": self.ca, "TMPDIR": self.tmp, "SYSTEMROOT": self.system_root,
               "BRM_INSTALLER_RECORD": self.record}
        env.update(extra)
        return env

    def package(self, name, content, key=KEY, legacy=False):
        """Serves `content` at /pkg/<name>; returns its address and signature text."""
        path = os.path.join(self.run_dir, name)
        with open(path, "wb") as f:
            f.write(content)
        signature = rs.sign(path, key, legacy=legacy)
        self.server.serve(f"/pkg/{name}", 200, content)
        return self.server.url(f"/pkg/{name}"), signature

    def manifest(self, version, url, signature, key="windows-x86_64-msi"):
        self.server.serve_json(MANIFEST, {
            "version": version, "notes": "test release", "pub_date": "2026-12-16T10:00:00Z",
            "platforms": {key: {"url": url, "signature": signature}}})

    def wait_for_request(self, path, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for request in self.server.requested():
                if request["path"] == path:
                    return request
            time.sleep(0.05)
        self.fail(f"no request for {path}: {self.server.requested()}")

    def warn_text(self, program):
        return program.wait_for_stdout(WARN).group("text")

    def test_no_update_writes_nothing(self):
        url, signature = self.package("same.msi", MSI_MAGIC + b"same")
        cases = [("204", None), ("0.1.0", "0.1.0"), ("v0.1.0", "v0.1.0"),
                 ("0.1.0-rc.1", "0.1.0-rc.1")]
        with self.session() as s:
            for name, version in cases:
                with self.subTest(name):
                    self.server.requests.clear()
                    if version is None:
                        self.server.serve(MANIFEST, 204)
                    else:
                        self.manifest(version, url, signature)
                    program = s.launch(env=self.env())
                    request = self.wait_for_request(MANIFEST)
                    self.assertEqual(request["accept"], "application/json")
                    self.assertEqual(request["user-agent"], "updater/1.0.0")
                    time.sleep(QUIET)
                    self.assertTrue(program.running(), program.describe())
                    self.assertNotIn("desktop update", program.stdout())
                    self.assertNotIn("/pkg/same.msi", [r["path"] for r in self.server.requested()])
                    program.stop()

    def test_newer_release_is_downloaded_verified_and_handed_to_msiexec(self):
        cases = [("0.1.0+1", "0.1.0+1", True), ("v0.2.0-beta.1", "0.2.0-beta.1", False)]
        with self.session() as s:
            for version, shown, legacy in cases:
                with self.subTest(version):
                    content = MSI_MAGIC + os.urandom(4096)
                    url, signature = self.package(f"p{len(shown)}.msi", content, legacy=legacy)
                    self.manifest(version, url, signature)
                    if os.path.exists(self.record):
                        os.remove(self.record)
                    program = s.launch(args=["--from-test"], env=self.env())
                    self.assertEqual(program.wait_exit(), 0, program.describe())
                    self.assertRegex(program.stdout(), available(shown))
                    download = self.wait_for_request(f"/pkg/p{len(shown)}.msi")
                    self.assertEqual(download["accept"], "application/octet-stream")
                    self.assertEqual(download["user-agent"], "updater/1.0.0")
                    args = self.installer_args()
                    folders = os.listdir(self.tmp)
                    self.assertEqual(len(folders), 1, folders)
                    self.assertRegex(folders[0], rf"^Brindlemarsh-{shown.replace('+', '[+]')}"
                                                 r"-updater-[A-Za-z0-9]{6}$")
                    installer = os.path.join(self.tmp, folders[0],
                                             f"Brindlemarsh-{shown}-installer.msi")
                    # The raw text was /i "<path>" /passive /promptrestart AUTOLAUNCHAPP=True
                    # LAUNCHAPPARGS="--from-test", split as msiexec's own command line would be.
                    self.assertEqual(args, ["/i", installer, "/passive", "/promptrestart",
                                            "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS=--from-test"])
                    with open(installer, "rb") as f:
                        self.assertEqual(f.read(), content)
                    shutil.rmtree(os.path.join(self.tmp, folders[0]))

    def installer_args(self, timeout=60):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.record):
            self.assertLess(time.monotonic(), deadline, "the installer was not started")
            time.sleep(0.05)
        with open(self.record) as f:
            return json.load(f)

    def test_failures_are_one_warn_record_and_leave_the_program_running(self):
        good = MSI_MAGIC + b"good package"
        zip_bytes = io.BytesIO()
        with zipfile.ZipFile(zip_bytes, "w") as z:
            z.writestr("installer.msi", MSI_MAGIC)
            z.writestr("../evil.exe", b"MZ evil")
        cases = {
            "manifest 404": "Could not fetch a valid release JSON from the remote",
            "package 404": "`Download request failed with status: 404 Not Found`",
            "other key": "The signature was created with a different key than the one provided",
            "altered": "The signature verification failed",
            "zip escape": "archive entry `../evil.exe` would be written outside the update "
                          "directory",
            "no msiexec": None,  # the system's error text, checked below
        }
        with self.session() as s:
            for name, expected in cases.items():
                with self.subTest(name):
                    env = self.env()
                    url, signature = self.package("good.msi", good)
                    if name == "manifest 404":
                        self.server.serve(MANIFEST, 404, b"{}")
                    elif name == "package 404":
                        self.manifest("0.2.0", self.server.url("/pkg/gone.msi"), signature)
                    elif name == "other key":
                        url, signature = self.package("other.msi", good, key=self.other_key)
                        self.manifest("0.2.0", url, signature)
                    elif name == "altered":
                        self.server.serve("/pkg/good.msi", 200, good + b"!")
                        self.manifest("0.2.0", url, signature)
                    elif name == "zip escape":
                        url, signature = self.package("evil.zip", zip_bytes.getvalue())
                        self.manifest("0.2.0", url, signature)
                    else:
                        env["SYSTEMROOT"] = os.path.join(self.run_dir, "nowhere")
                        self.manifest("0.2.0", url, signature)
                    program = s.launch(env=env)
                    text = self.warn_text(program)
                    if expected is None:
                        self.assertRegex(text, r"^could not start the installer `.*/nowhere/"
                                               r"System32/msiexec\.exe`: No such file or directory")
                    else:
                        self.assertEqual(text, expected)
                    out = program.stdout()
                    if name == "manifest 404":
                        self.assertIn("[ERROR] update endpoint did not respond with a successful "
                                      "status code\n", out)
                        self.assertLess(out.index("update endpoint did not"),
                                        out.index("desktop update check failed"))
                    else:
                        self.assertRegex(out, available("0.2.0"))
                    time.sleep(0.5)
                    self.assertTrue(program.running(), program.describe())
                    # Nothing written, or what was written removed again; nothing beside TMPDIR.
                    self.assertEqual(os.listdir(self.tmp), [])
                    self.assertFalse(os.path.exists(os.path.join(self.run_dir, "evil.exe")))
                    self.assertFalse(os.path.exists(self.record))
                    program.stop()


if __name__ == "__main__":
    harness.main(budget=360)
