#!/usr/bin/env python3
"""Fingerprints of every lesson's screens, to show that a change left them alone.

Each lesson's keys (lines "L: keys" of bench/lesson_keys.txt, or of the files
given with --keys-file) are run headless from the title, with the text grid and
the screen written before every key; the lesson's line of output is the number
of snapshots and one SHA-256 over all of them, in order. Two programs whose
lines agree showed the same grids and the same pixels at every key.

usage: tools/lesson_screens.py BINARY [--keys-file FILE]... [-- EXTRA ARGS]
       tools/lesson_screens.py --compare OLD_BINARY NEW_BINARY [--keys-file FILE]... [-- EXTRA ARGS]
   EXTRA ARGS go to NEW_BINARY only with --compare (to compare, say, a run
   with an output switched on against the old program without it).
Exit status 1 when --compare finds a lesson that differs.
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))


def lesson_lines(files):
    out = []
    for name in files:
        with open(name, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"^([A-V]): *(.*\S)\s*$", line)
                if m:
                    out.append((m.group(1), m.group(2)))
    return out


def with_snapshots(keys):
    items = re.findall(r"\{\{|\}\}|\{[^}]*\}|[^{}]", keys, re.S)
    script, n = "", 0
    for item in items:
        if not item.startswith("{wait "):
            script += "{text %03d.txt}{shot %03d.png}" % (n, n)
            n += 1
        script += item
    return script, n


def fingerprint(binary, keys, extra):
    binary = os.path.abspath(binary)
    script, n = with_snapshots(keys)
    with tempfile.TemporaryDirectory() as d:
        r = subprocess.run([binary, "--headless", "--keys", "{wait 31}" + script, "--after", "1",
                            "--text", "end.txt", "--screenshot", "end.png", *extra],
                           cwd=d, capture_output=True)
        h = hashlib.sha256()
        h.update(b"status %d\n" % r.returncode)
        for i in range(n):
            for ext in ("txt", "png"):
                with open(os.path.join(d, "%03d.%s" % (i, ext)), "rb") as f:
                    h.update(f.read())
        for name in ("end.txt", "end.png"):
            with open(os.path.join(d, name), "rb") as f:
                h.update(f.read())
    return "%d %s" % (n + 1, h.hexdigest()[:16])


def fingerprints(binary, lines, extra):
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        return list(pool.map(lambda l: fingerprint(binary, l[1], extra), lines))


def main(argv):
    compare = argv[:1] == ["--compare"]
    if compare:
        argv = argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    files = []
    while "--keys-file" in argv:
        i = argv.index("--keys-file")
        files.append(argv[i + 1])
        del argv[i:i + 2]
    if not files:
        files = [os.path.join(HERE, "..", "bench", "lesson_keys.txt")]
    lines = lesson_lines(files)
    if len(argv) != (2 if compare else 1):
        print(__doc__, file=sys.stderr)
        return 2
    if not compare:
        for (lesson, _), fp in zip(lines, fingerprints(argv[0], lines, extra)):
            print(lesson, fp)
        return 0
    old = fingerprints(argv[0], lines, [])
    new = fingerprints(argv[1], lines, extra)
    differ = 0
    for (lesson, keys), a, b in zip(lines, old, new):
        same = a == b
        differ += not same
        print("%s %s %s  %s" % (lesson, a, "==" if same else "!=", b if not same else ""))
    print("%d of %d lesson runs differ" % (differ, len(lines)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
