#!/usr/bin/env python3
"""Checks the teacher's guide that the build made against the program.

usage: check_guide.py QUILLMERE GUIDE_DIR (pictures|numbers|links)

pictures: every picture and GIF the guide shows is listed with the command
          line that made it, and running that command line again with this
          build writes the same bytes.
numbers:  every number and prompt the guide quotes stands, character for
          character, at its place in the text grid of its run; the grid is
          made again here by running the run's keys up to that point. A
          number quoted from one language's screens stands on the same row of
          the other language's screens too.
links:    every link and picture in the guide's pages leads to a file or a
          place in a page that exists.
"""

import concurrent.futures
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

KEY_TOKEN = re.compile(r"\{\{|\}\}|\{[^{}]*\}|[^{}]")
LANGS = ("zh", "en")


class Page(html.parser.HTMLParser):
    """The ids, links, pictures and quoted values of one page."""

    def __init__(self):
        super().__init__()
        self.ids, self.links, self.images, self.quoted = set(), [], [], []
        self._quote = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        if tag == "img":
            self.images.append(a.get("src", ""))
        if tag == "span" and a.get("class") in ("q", "prompt"):
            self._quote = ""

    def handle_data(self, data):
        if self._quote is not None:
            self._quote += data

    def handle_endtag(self, tag):
        if tag == "span" and self._quote is not None:
            self.quoted.append(self._quote)
            self._quote = None


def read_page(path):
    p = Page()
    with open(path, encoding="utf-8") as f:
        p.feed(f.read())
    return p


def check_pictures(program, guide, checks):
    failures = []
    listed = {pic["file"] for pic in checks["pictures"]}
    for lang in LANGS:
        for src in read_page(os.path.join(guide, f"{lang}.html")).images:
            if src not in listed:
                failures.append(f"{lang}.html shows {src}, which no run made")
    if len(checks["pictures"]) < 2 * 22:
        failures.append(f"only {len(checks['pictures'])} pictures listed")

    def one(pic, tmp):
        out = os.path.join(tmp, os.path.basename(pic["file"]))
        done = subprocess.run([program, "--headless", *pic["args"], out], capture_output=True)
        if done.returncode != 0:
            return f"{pic['file']}: the driver failed: {done.stderr.decode(errors='replace')}"
        with open(out, "rb") as a, open(os.path.join(guide, pic["file"]), "rb") as b:
            if a.read() != b.read():
                return f"{pic['file']} differs from what {' '.join(pic['args'])} writes now"
        return None

    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor() as pool:
        failures += [f for f in pool.map(lambda p: one(p, tmp), checks["pictures"]) if f]
    return failures


def grid_before_key(program, keys, n, lang_args):
    """The text grid when the run's nth key (counting from 0) is due, or at
    the end of the run when it has fewer keys."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "grid.txt")
        script = []
        count = 0
        for tok in KEY_TOKEN.findall(keys):
            if not tok.startswith(("{wait", "{shot", "{text")):
                if count == n:
                    script.append("{text %s}" % out)
                count += 1
            script.append(tok)
        end = [] if n < count else ["--text", out]
        subprocess.run([program, "--headless", *lang_args, "--keys", "".join(script), "--after",
                        "0", *end], check=True, capture_output=True)
        with open(out, encoding="utf-8") as f:
            return f.read().split("\n")


def check_numbers(program, guide, checks):
    failures = []
    quotes = checks["quotes"]
    # The pages show exactly the quotes listed, in their order.
    for lang in LANGS:
        shown = read_page(os.path.join(guide, f"{lang}.html")).quoted
        listed = [q["value"] for q in quotes if q["lang"] == lang]
        if shown != listed:
            failures.append(f"{lang}.html quotes {len(shown)} values, the runs gave {len(listed)}")
    wanted = {(q["run"], q["screens"], q["grid"]) for q in quotes}
    # A number quoted in a page whose screens are another language's stands
    # on that page's own screens too, on the same row.
    also = [q for q in quotes if q["screens"] != q["lang"]]
    wanted |= {(q["run"], q["lang"], q["grid"]) for q in also}

    def grid(key):
        run, screens, n = key
        keys = checks["title_key"] + checks["runs"][run]
        return key, grid_before_key(program, keys, n, checks["screen_args"][screens])

    with concurrent.futures.ThreadPoolExecutor() as pool:
        grids = dict(pool.map(grid, sorted(wanted)))
    for q in quotes:
        rows = grids[(q["run"], q["screens"], q["grid"])]
        row = rows[q["row"]] if q["row"] < len(rows) else ""
        at = row[q["column"]:q["column"] + len(q["value"])]
        before = row[q["column"] - 1:q["column"]]
        after = row[q["column"] + len(q["value"]):][:2]
        # The whole number, not a part of a longer one (a full stop may end it).
        whole = not re.match(r"[\d.]", before) and not re.match(r"\d|\.\d", after)
        if at != q["value"] or not whole:
            failures.append(f"{q['lang']}: {q['run']}: {q['value']!r} is not at row {q['row']}, "
                            f"column {q['column']} of grid {q['grid']}: {row!r}")
    for q in also:
        row = grids[(q["run"], q["lang"], q["grid"])][q["row"]]
        if not re.search(r"(?<![\d.])" + re.escape(q["value"]) + r"(?!\d|\.\d)", row):
            failures.append(f"{q['lang']}: {q['run']}: {q['value']!r} is not on row {q['row']} "
                            f"of the {q['lang']} screens' grid {q['grid']}: {row!r}")
    return failures


def check_links(guide):
    failures = []
    pages = {f"{lang}.html": read_page(os.path.join(guide, f"{lang}.html")) for lang in LANGS}
    for name, page in pages.items():
        for ref in page.links + page.images:
            if re.match(r"[a-z]+:", ref):
                failures.append(f"{name}: {ref} leaves the guide, which must work offline")
                continue
            path, _, frag = ref.partition("#")
            target = name if not path else os.path.normpath(path)
            if not os.path.isfile(os.path.join(guide, target)):
                failures.append(f"{name}: {ref}: no file {target}")
            elif frag and frag not in (pages[target].ids if target in pages else set()):
                failures.append(f"{name}: {ref}: no place #{frag} in {target}")
        if not page.links:
            failures.append(f"{name} has no links at all")
    return failures


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in ("pictures", "numbers", "links"):
        sys.exit(__doc__)
    program, guide, what = sys.argv[1:]
    with open(os.path.join(guide, "checks.json"), encoding="utf-8") as f:
        checks = json.load(f)
    if what == "pictures":
        failures = check_pictures(program, guide, checks)
    elif what == "numbers":
        failures = check_numbers(program, guide, checks)
    else:
        failures = check_links(guide)
    for f in failures:
        print("FAIL:", f)
    print(f"guide {what}: {'ok' if not failures else f'{len(failures)} failures'}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
