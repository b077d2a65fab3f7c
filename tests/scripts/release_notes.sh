#!/usr/bin/env bash
# The release history makes the changelog and the metainfo's releases: every
# release with its own date and notes, newest first; a history that does
# not fit the program's version or is out of order is refused, naming the
# place.
set -u
tool="$(dirname "$0")/../../tools/make_release_notes.py"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
make() { python3 "$tool" "$dir/$1" "$2" "Dev <dev@example.org>" "$dir/changelog" "$dir/releases.xml"; }

cat >"$dir/two.txt" <<'HIST'
# a comment
Version: 1.0.1
Date: 2027-01-15
Notes:
 - Icons at every size & the <title> redrawn.
 - The manual page in section 1, with a list of the
   lessons.

Version: 1.0.0
Date: 2026-12-23
Notes:
 - The first release.
HIST
date=$(make two.txt 1.0.1) || bad "a good history is refused"
[ "$date" = 2027-01-15 ] || bad "the newest date printed is '$date'"
grep -c '^quillmere (' "$dir/changelog" | grep -qx 2 || bad "the changelog has not two entries"
python3 - "$dir/changelog" "$dir/releases.xml" <<'PY' || bad "the changelog or the releases are wrong"
import sys, xml.etree.ElementTree as ET
log = open(sys.argv[1]).read()
first, second = log.split("\n\nquillmere (")
assert first.startswith("quillmere (1.0.1) stable;"), first
assert "  * Icons at every size & the <title> redrawn.\n" in first
assert "  * The manual page in section 1, with a list of the lessons.\n" in first
assert "Fri, 15 Jan 2027 12:00:00 +0000" in first and "1.0.0" not in first
assert second.startswith("1.0.0) stable;") and "  * The first release." in second
assert "Wed, 23 Dec 2026 12:00:00 +0000" in second and "Icons" not in second
rel = ET.fromstring("<releases>" + open(sys.argv[2]).read() + "</releases>")
got = [(r.get("version"), r.get("date"), [e.text for e in r.iter() if e.tag in ("p", "li")])
       for r in rel]
assert got == [("1.0.1", "2027-01-15", ["Icons at every size & the <title> redrawn.",
                                        "The manual page in section 1, with a list of the lessons."]),
               ("1.0.0", "2026-12-23", ["The first release."])], got
PY

# Refused, with the place named: name, program version, what to change in
# the good history (sed), the words of the message.
while IFS='|' read -r name version edit words; do
  sed "$edit" "$dir/two.txt" >"$dir/$name.txt"
  if make "$name.txt" "$version" >/dev/null 2>"$dir/err"; then
    bad "$name: accepted"
  elif ! grep -qE "$name.txt(:[0-9]+)?: .*$words" "$dir/err"; then
    bad "$name: the message is '$(cat "$dir/err")', not about '$words'"
  fi
done <<'CASES'
other-version|1.0.2|s/^//|the program's version is 1.0.2
out-of-order|1.0.1|s/^Date: 2027-01-15/Date: 2026-01-15/|newest first
bad-date|1.0.1|s/^Date: 2027-01-15/Date: 15.1.2027/|not YYYY-MM-DD
no-notes|1.0.1|/^ - The first release/d|without Notes
twice|1.0.1|s/^Version: 1.0.0/Version: 1.0.1/|twice
loose-line|1.0.1|s/^ - The first release/The first release/|starts with
CASES

[ $fail = 0 ] && echo "release notes: ok"
exit $fail
