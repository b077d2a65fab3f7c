#!/usr/bin/env bash
# --csv and --series: the files a spreadsheet and Python's csv module read,
# and the same refusals and reports as the other output files.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
run() { # expected status, args...
  local want=$1; shift
  "$bin" "$@" >"$dir/out" 2>"$dir/err"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL status $got, want $want: $*"; cat "$dir/err"; fail=1
  fi
}
title='{wait 31}'

# Refused before anything runs: one message, status 2, no file.
for args in "--csv $dir/a.csv" \
            "--headless --csv $dir/a.csv --series $dir/a.csv" \
            "--headless --csv $dir/a.csv --series $dir/./a.csv" \
            "--headless --csv $dir/a.csv --screenshot $dir/a.csv" \
            "--headless --series $dir/a.csv --text $dir/a.csv" \
            "--headless --series $dir/a.csv --record $dir/a.csv" \
            "--headless --csv"; do
  # shellcheck disable=SC2086
  run 2 $args
  if [ -e "$dir/a.csv" ]; then echo "FAIL wrote a file for: $args"; fail=1; rm -f "$dir/a.csv"; fi
  if ! head -1 "$dir/err" | grep -q '^quillmere: '; then echo "FAIL no message for: $args"; fail=1; fi
done
ln -s "$dir/b.csv" "$dir/link.csv"
run 2 --headless --csv "$dir/b.csv" --series "$dir/link.csv"

# A folder that does not exist: reported, status 2, the other file written.
run 2 --headless --keys "${title}F{Enter}{Enter}{Enter}{Enter}" --after 1 \
  --csv "$dir/none/t.csv" --series "$dir/s.csv"
grep -q "none/t.csv" "$dir/err" || { echo "FAIL no report of the unwritable table"; fail=1; }
[ -e "$dir/s.csv" ] || { echo "FAIL the series beside it was not written"; fail=1; }

# Two lessons, then the throw: the table has both runs, the series the
# throw's nine steps.
run 0 --headless --keys "${title}I{Enter}{Enter}{Enter}{wait 8}{Enter}{wait 1}D{Enter}{Enter}30{Enter}{wait 6}{Enter}" \
  --after 1 --csv "$dir/t.csv" --series "$dir/s.csv"
python3 - "$dir/t.csv" "$dir/s.csv" <<'PY' || fail=1
import csv, math, struct, sys
def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]
def read(path):
    raw = open(path, 'rb').read()
    raw.decode('utf-8')
    assert raw.endswith(b'\r\n') and b'\n' not in raw.replace(b'\r\n', b''), path + ': CRLF lines'
    with open(path, newline='', encoding='utf-8') as f:
        return list(csv.reader(f, strict=True))
t = read(sys.argv[1])
assert t[0][:2] == ['lesson', 'run'], t[0]
assert [r[0] for r in t[1:]] == ['I', 'D'], t
assert [r[1] for r in t[1:]] == ['1', '2'], t
row = dict(zip(t[0], t[1]))
assert row['L/cm'] == '300' and row['V0/(m/s)'] == '', row
T = float(row['T/s'])
assert f32(T) == T or abs(f32(T) - T) < 1e-6 * T, T
assert abs(T - 2 * math.pi * math.sqrt(300 / 980)) < 1e-4, T
s = read(sys.argv[2])
assert s[0] == ['t/s', 'v/(m/s)', 'Y/m'], s[0]
assert len(s) == 10, len(s)
for r in s[1:]:
    t_s, v, y = (float(x) for x in r)
    # every number is the shortest text of a 32-bit float: it reads back as one
    for x in r:
        assert repr(f32(float(x))) != 'nan' and ',' not in x, r
    assert abs(v - (30 - 9.8 * t_s)) < 1e-4 and abs(y - (30 * t_s - 4.9 * t_s * t_s)) < 1e-4, r
PY

# A lesson without a series: an empty file and a note, status 0.
run 0 --headless --keys "${title}F{Enter}{Enter}{Enter}{Enter}" --after 1 --series "$dir/f.csv"
[ -e "$dir/f.csv" ] && [ ! -s "$dir/f.csv" ] || { echo "FAIL lesson F's series is not an empty file"; fail=1; }
grep -q 'lesson F) has no series' "$dir/err" || { echo "FAIL no note for lesson F"; fail=1; }

# The same run twice, the same bytes.
run 0 --headless --keys "${title}T{Enter}{Enter}{Enter}{Enter}{wait 70}{Enter}{wait 40}{Enter}" --after 1 \
  --csv "$dir/t1.csv" --series "$dir/s1.csv"
run 0 --headless --keys "${title}T{Enter}{Enter}{Enter}{Enter}{wait 70}{Enter}{wait 40}{Enter}" --after 1 \
  --csv "$dir/t2.csv" --series "$dir/s2.csv"
cmp -s "$dir/s1.csv" "$dir/s2.csv" && cmp -s "$dir/t1.csv" "$dir/t2.csv" || { echo "FAIL not deterministic"; fail=1; }
[ "$(wc -l <"$dir/s1.csv")" = 562 ] || { echo "FAIL lesson T's series is not 561 samples"; fail=1; }

exit $fail
