"""Downloads: only the application's own top-level page saves files, into the XDG download
folder under names that replace nothing; frames and other origins are cancelled and logged,
and nothing is written when no download folder is configured."""

import json
import os
import re
import time

import harness
from harness.fixture_server import FIXTURE_DIR

BLOB_DOWNLOAD = """
var link = document.createElement("a");
link.href = URL.createObjectURL(new Blob(["echo blob\\n"]));
link.download = %s;
document.body.appendChild(link);
link.click();
"""


def link_download(href, name):
    return ('var a = document.createElement("a"); a.href = %s; a.download = %s;'
            'document.body.appendChild(a); a.click();' % (json.dumps(href), json.dumps(name)))


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


with open(os.path.join(FIXTURE_DIR, "style.css"), "rb") as _style:
    STYLE = _style.read()


class DownloadsTest(harness.E2ETest):
    def wait_for_log(self, s, pattern, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            try:
                with open(s.sandbox.log_file) as f:
                    log = f.read()
            except FileNotFoundError:
                log = ""
            if re.search(pattern, log, re.M):
                return log
            if time.monotonic() > deadline:
                raise AssertionError(f"no log line matching {pattern!r}; log:\n{log}")
            time.sleep(0.2)

    def test_own_page_saves_into_the_download_folder_and_frames_are_cancelled(self):
        with self.session() as s:
            home = s.sandbox.home
            os.mkdir(os.path.join(home, "Downloads"))
            with open(os.path.join(s.sandbox.config_home, "user-dirs.dirs"), "w") as f:
                f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
            # Already there: the download takes the next free name instead.
            with open(os.path.join(home, "Downloads", "evil.desktop"), "wb") as f:
                f.write(b"the user's own\n")
            s.launch()
            s.report(event="load", page="index")
            own = s.app.url()

            saved = [
                ("same-origin attachment", "location.href = '/attachment?name=evil.desktop'",
                 "evil (1).desktop", b"attachment evil.desktop\n"),
                ("<a download>", link_download("/style.css", "x.sh"), "x.sh", STYLE),
                ("blob", BLOB_DOWNLOAD % json.dumps("autorun.sh"), "autorun.sh", b"echo blob\n"),
            ]
            for what, code, name, content in saved:
                with self.subTest(what):
                    s.app.push(op="eval", code=code)
                    path = os.path.join(home, "Downloads", name)
                    self.wait_for_log(s, r"\[INFO\] download of \S+ saved as "
                                      + re.escape(path) + "$")
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(), content)

            # A frame of another origin: its own attachment, a blob it made, and an attachment
            # of the application's origin it navigates itself to.
            mark = s.reports.mark()
            s.app.push(op="iframe", src=s.other.url("/frame.html"))
            s.report(event="load", page="frame", since=mark)
            refused = [
                ("cross-origin frame's attachment",
                 "location.href = '/attachment?name=framed.desktop'", "framed.desktop"),
                ("cross-origin frame's blob", BLOB_DOWNLOAD % json.dumps("framed-blob.sh"),
                 r"blob:" + re.escape(s.other.url())),
                ("cross-origin frame to an own attachment",
                 "location.href = %s" % json.dumps(own + "/attachment?name=sneaky.desktop"),
                 "sneaky.desktop"),
            ]
            for what, code, in_uri in refused:
                with self.subTest(what):
                    s.other.push(op="eval", code=code)
                    self.wait_for_log(s, r"\[WARN\] download of \S*" + in_uri + r"\S* cancelled: ")
            time.sleep(1)
            self.assertEqual(sorted(files_under(home)),
                             ["Downloads/autorun.sh", "Downloads/evil (1).desktop",
                              "Downloads/evil.desktop", "Downloads/x.sh"])
            with open(os.path.join(home, "Downloads", "evil.desktop"), "rb") as f:
                self.assertEqual(f.read(), b"the user's own\n")

    def test_no_download_folder_configured_cancels_and_writes_nothing(self):
        with self.session() as s:
            s.launch()
            s.report(event="load", page="index")
            s.app.push(op="eval", code="location.href = '/attachment?name=evil.desktop'")
            self.wait_for_log(s, r"\[WARN\] download of \S+evil\.desktop cancelled: "
                              r"no download folder is configured$")
            time.sleep(1)
            self.assertEqual(files_under(s.sandbox.home), {})


if __name__ == "__main__":
    harness.main()
