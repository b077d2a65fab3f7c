#!/usr/bin/env python3
"""Makes the Debian changelog and the metainfo's <releases> from the one
release history, packaging/releases.txt.

The history is paragraphs of

    Version: 1.0.1
    Date: 2027-01-15
    Notes:
     - one note, which may go on
       over more lines
     - another note

newest first, separated by blank lines; lines starting with '#' are
comments.

Usage: tools/make_release_notes.py HISTORY VERSION MAINTAINER CHANGELOG RELEASES_XML
writes CHANGELOG (every release, as debian/changelog) and RELEASES_XML (the
<release> elements for the metainfo); fails unless the newest release is
VERSION. Prints the newest release's date.
"""

import datetime
import email.utils
import re
import sys
from xml.sax.saxutils import escape


def fail(where, message):
    sys.exit("%s: %s" % (where, message))


def read_history(path):
    releases = []
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines, 1):
        where = "%s:%d" % (path, n)
        if line.startswith("#"):
            continue
        if not line.strip():
            current = None
            continue
        m = re.fullmatch(r"(Version|Date|Notes):\s*(.*)", line)
        if m:
            if current is None:
                current = {"where": where}
                releases.append(current)
            key, value = m.group(1).lower(), m.group(2)
            if key in current:
                fail(where, "a second %s" % m.group(1))
            if key == "notes":
                if value:
                    fail(where, "the notes start on the next line, each with ' - '")
                current["notes"] = []
            else:
                current[key] = value
            continue
        if current is None or "notes" not in current or "version" not in current:
            fail(where, "a line outside a release's Notes")
        if line.startswith(" - "):
            current["notes"].append(line[3:].strip())
        elif line.startswith("   ") and current["notes"]:
            current["notes"][-1] += " " + line.strip()
        else:
            fail(where, "a note starts with ' - ' and goes on indented by three")
    seen = set()
    for r in releases:
        for key in ("version", "date", "notes"):
            if not r.get(key):
                fail(r["where"], "a release without %s" % key.capitalize())
        if not re.fullmatch(r"\d+(\.\d+)*", r["version"]):
            fail(r["where"], "version %r is not numbers and dots" % r["version"])
        if r["version"] in seen:
            fail(r["where"], "version %s twice" % r["version"])
        seen.add(r["version"])
        try:
            r["day"] = datetime.datetime.strptime(r["date"], "%Y-%m-%d")
        except ValueError:
            fail(r["where"], "date %r is not YYYY-MM-DD" % r["date"])
    if not releases:
        fail(path, "no release")
    key = lambda r: [int(p) for p in r["version"].split(".")]
    for newer, older in zip(releases, releases[1:]):
        if key(newer) <= key(older) or newer["day"] < older["day"]:
            fail(older["where"], "releases go newest first, by version and by date")
    return releases


def wrap(text, width, indent):
    lines, line = [], ""
    for word in text.split():
        if line and len(indent) + len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    lines.append(line)
    return lines


def changelog(releases, maintainer):
    out = []
    for r in releases:
        when = r["day"].replace(hour=12, tzinfo=datetime.timezone.utc)
        out.append("quillmere (%s) stable; urgency=medium\n" % r["version"])
        for note in r["notes"]:
            lines = wrap(note, 76, "    ")
            out.append("  * " + lines[0])
            out.extend("    " + l for l in lines[1:])
        out.append("\n -- %s  %s\n" % (maintainer, email.utils.format_datetime(when)))
    return "\n".join(out)


def releases_xml(releases):
    out = []
    for r in releases:
        out.append('    <release version="%s" date="%s">' % (r["version"], r["date"]))
        out.append("      <description>")
        if len(r["notes"]) == 1:
            out.append("        <p>%s</p>" % escape(r["notes"][0]))
        else:
            out.append("        <ul>")
            out.extend("          <li>%s</li>" % escape(n) for n in r["notes"])
            out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    history, version, maintainer, changelog_path, xml_path = argv[1:]
    releases = read_history(history)
    if releases[0]["version"] != version:
        fail(history, "the newest release is %s, the program's version is %s"
             % (releases[0]["version"], version))
    with open(changelog_path, "w", encoding="utf-8") as f:
        f.write(changelog(releases, maintainer))
    with open(xml_path, "w", encoding="utf-8") as f:
        f.write(releases_xml(releases))
    print(releases[0]["date"])


if __name__ == "__main__":
    main(sys.argv)
