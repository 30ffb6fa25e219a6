#!/usr/bin/env python3
"""Writes the start-up benchmark's page into a folder: a hosted-application-like page of about
460 KB (index.html with 300 rendered rows, vendor.js, app.js, style.css). The same bytes every
time, so runs on different days load the same page. app.js reports the page's load event to
the fixture server's /report, as the test pages do.

usage: generate_page.py <folder>
"""

import os
import random
import sys

ROWS = 300
WORDS = ("call", "meeting", "review", "draft", "team", "status", "agenda", "notes", "follow",
         "update", "design", "release", "budget", "client", "sprint", "planning", "summary",
         "weekly", "product", "support", "channel", "thread", "invite", "recording")


def words(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def html(rng):
    rows = []
    for i in range(ROWS):
        rows.append(
            f'<tr class="row{" alt" if i % 2 else ""}" data-id="{i}">'
            f'<td class="avatar"><span style="background:#{rng.randrange(0xffffff):06x}">'
            f'{rng.choice(WORDS)[0].upper()}</span></td>'
            f'<td class="title"><a href="#item-{i}">{words(rng, 4).capitalize()}</a>'
            f'<p class="preview">{words(rng, 36)}</p></td>'
            f'<td class="people">{rng.randrange(2, 40)} people</td>'
            f'<td class="when"><time datetime="2026-{rng.randrange(1, 13):02d}-'
            f'{rng.randrange(1, 29):02d}">{rng.randrange(1, 60)} min ago</time></td>'
            f'<td class="actions"><button type="button" data-action="join">Join</button>'
            f'<button type="button" data-action="more" aria-label="More">&hellip;</button></td>'
            "</tr>")
    return ('<!DOCTYPE html>\n<html lang="en" data-page="index">\n<head>\n<meta charset="utf-8">\n'
            "<title>Brindlemarsh benchmark page</title>\n"
            '<link rel="stylesheet" href="style.css">\n'
            '<script src="vendor.js" defer></script>\n<script src="app.js" defer></script>\n'
            "</head>\n<body>\n<header><h1>Conversations</h1><input type=\"search\" "
            'placeholder="Search"></header>\n<main><table id="list"><tbody>\n'
            + "\n".join(rows) + "\n</tbody></table></main>\n</body>\n</html>\n")


def vendor(rng):
    parts = ["(function (global) {\n  'use strict';\n  var lib = {};\n"]
    for i in range(760):
        parts.append(
            f"  lib.f{i} = function (input, options) {{\n"
            f"    var out = [], n = (input && input.length) || {rng.randrange(1, 64)};\n"
            f"    for (var k = 0; k < n; k++) out.push((k * {rng.randrange(3, 97)}) % "
            f"{rng.randrange(5, 211)});\n"
            f"    return options && options.{rng.choice(WORDS)} ? out.reverse() : out;\n  }};\n")
    parts.append("  global.lib = lib;\n})(window);\n")
    return "".join(parts)


def app(rng):
    data = ",\n".join(
        f'  {{id: {i}, label: "{words(rng, 6)}", unread: {rng.randrange(0, 9)}, '
        f'tags: ["{rng.choice(WORDS)}", "{rng.choice(WORDS)}"]}}' for i in range(ROWS))
    return ("var items = [\n" + data + "\n];\n" + """
document.addEventListener("DOMContentLoaded", function () {
  var rows = document.querySelectorAll("#list tr");
  for (var i = 0; i < rows.length; i++) {
    var item = items[i];
    rows[i].title = item.label;
    if (item.unread) rows[i].classList.add("unread");
    rows[i].dataset.tags = item.tags.join(" ") + " " + lib.f1(item.tags).length;
  }
});
window.addEventListener("load", function () {
  fetch(location.origin + "/report", {method: "POST", keepalive: true,
    body: JSON.stringify({event: "load", page: "index", href: location.href,
                          time_origin: performance.timeOrigin, now: Date.now()})});
});
""")


def style(rng):
    rules = ["body{margin:0;font:14px/1.4 sans-serif;color:#222}",
             "header{display:flex;gap:12px;padding:12px;border-bottom:1px solid #ddd}",
             "table{width:100%;border-collapse:collapse}",
             "td{padding:6px 8px;vertical-align:top;border-bottom:1px solid #eee}",
             ".avatar span{display:inline-block;width:32px;height:32px;border-radius:50%;"
             "color:#fff;text-align:center;line-height:32px}",
             ".preview{margin:2px 0 0;color:#666;max-height:2.8em;overflow:hidden}",
             ".alt{background:#fafafa}.unread .title a{font-weight:bold}"]
    for i in range(700):
        rules.append(
            f".c{i}{{margin:{rng.randrange(0, 24)}px {rng.randrange(0, 24)}px;"
            f"padding:{rng.randrange(0, 16)}px;color:#{rng.randrange(0xffffff):06x};"
            f"border:1px solid #{rng.randrange(0xffffff):06x}}}")
    return "\n".join(rules) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[-1])
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1542)
    for name, make in (("index.html", html), ("vendor.js", vendor), ("app.js", app),
                       ("style.css", style)):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(make(rng))


if __name__ == "__main__":
    main()
