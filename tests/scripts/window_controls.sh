#!/usr/bin/env bash
# The classroom controls in the real window under a virtual X server, typed
# as real key events: Pause freezes lesson I's swinging pendulum (and holds
# back a key typed meanwhile) and lets it go on, F12 saves a 4:3 PNG,
# Shift+F12 records a GIF, Ctrl+F11 slows the clock, and the title says so.
# usage: window_controls.sh path/to/quillmere
set -u
bin=${1:?usage: window_controls.sh path/to/quillmere}
# shellcheck source=../../scripts/xvfb-lib.sh
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"

window_test="window controls test"
[ -x "$bin" ] || fail "no program at $bin"
need_tools Xvfb xdotool import python3
start_xvfb || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"

pics="$work/pics"
mkdir -p "$pics" "$work/home"
HOME="$work/home" XDG_PICTURES_DIR="$pics" SDL_AUDIODRIVER=dummy "$bin" >"$work/out" 2>"$work/err" &
prog_pid=$!
find_window '^Quillmere$'

sleep 1
xdotool key space                                    # the title's wait ends
sleep 1
xdotool key --delay 150 shift+i Return               # lesson I
sleep 2
xdotool key space                                    # the length prompt
sleep 1
xdotool key Return                                   # the default length: it swings
sleep 2
still_for 0.7 && fail "the pendulum does not swing before the freeze"
expect_title '^Quillmere$'

xdotool key Pause
expect_title '^Quillmere - paused$'
sleep 0.3
still_for 1 || fail "the pendulum moved while frozen"
echo "ok: frozen, two captures a second apart are the same"
# A key typed while frozen waits: the lesson, which ends on any key, goes on
# swinging after the resume until that key reaches it.
xdotool key x
sleep 0.5
still_for 0.5 || fail "a key typed while frozen reached the lesson"
xdotool key Pause
expect_title '^Quillmere$'
sleep 1.5
# The key ended the lesson: the menu stands still where the pendulum swung.
still_for 0.7 || fail "the pendulum still swings: the held key never reached the lesson"
echo "ok: the held key reached the lesson after the resume"

# Back into the swinging pendulum for the pictures.
xdotool key space
sleep 1.5
xdotool key --delay 150 shift+i Return
sleep 2
xdotool key space
sleep 1
xdotool key Return
sleep 1
touch "$work/mark"
sleep 1
xdotool key F12
shot=$(new_picture 'quillmere-I-*.png') || fail "F12 saved no picture in $pics"
expect_title "saved $pics/quillmere-I-"
python3 - "$shot" <<'PY' || fail "the screenshot is not a 1280x960 PNG"
import struct, sys
d = open(sys.argv[1], "rb").read(24)
assert d[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", d[16:24]) == (1280, 960)
PY
echo "ok: F12 wrote $(basename "$shot"), 1280x960"

xdotool key shift+F12
expect_title 'recording'
sleep 1.5
touch "$work/mark"
sleep 0.1
xdotool key shift+F12
gif=$(new_picture 'quillmere-I-*.gif') || fail "Shift+F12 saved no recording in $pics"
expect_title "^Quillmere - saved $pics/quillmere-I-.*\.gif$"
python3 - "$gif" <<'PY' || fail "the recording is not a 640x480 GIF of several frames"
import struct, sys
d = open(sys.argv[1], "rb").read()
assert d[:6] == b"GIF89a" and struct.unpack("<HH", d[6:10]) == (640, 480)
assert d.count(b"\x21\xf9\x04") >= 5, "frames"
PY
echo "ok: Shift+F12 recorded $(basename "$gif")"

# Ctrl+S: the session's run table (two pendulum runs, L = 300) beside the
# pictures; the pendulum's run has no series, and the title says so.
touch "$work/mark"
sleep 0.1
xdotool key ctrl+s
runs=$(new_picture 'quillmere-I-*-runs.csv') || fail "Ctrl+S saved no run table in $pics"
expect_title "saved $pics/quillmere-I-.*-runs.csv \\(this run has no series\\)"
python3 - "$runs" <<'PY' || fail "the run table is not the two pendulum runs"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
assert rows[0] == ["lesson", "run", "L/cm", "T/s"], rows
assert [r[:3] for r in rows[1:]] == [["I", "1", "300"], ["I", "2", "300"]], rows
assert abs(float(rows[2][3]) - 3.476) < 1e-3, rows
PY
still_for 0.7 && fail "the pendulum stopped: Ctrl+S reached the lesson as a key"
echo "ok: Ctrl+S wrote $(basename "$runs") and the lesson never saw the key"

xdotool key ctrl+F11
expect_title '1/2 speed'
xdotool key ctrl+F11
expect_title '1/4 speed'
xdotool key ctrl+F12 ctrl+F12
expect_title '^Quillmere( - saved .*)?$'
xdotool key shift+F11
expect_title 'paper colours'
xdotool key Scroll_Lock
expect_title 'paper colours, muted'

xdotool key Pause
expect_title 'paused'
close_start=$SECONDS
send_close "$win" || fail "could not send WM_DELETE_WINDOW"
for _ in $(seq 50); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog_pid" 2>/dev/null && fail "still running 5 s after the window was closed while frozen"
wait "$prog_pid"
rc=$?
prog_pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc after closing the window while frozen"
echo "ok: closing the window while frozen ends the program with status 0 ($((SECONDS - close_start)) s)"
echo "PASS: the classroom controls work in the window"
