#!/usr/bin/env bash
# A prepared lesson in the real window under a virtual X server, with real
# key events: --lesson I --entries 250 opens the swinging pendulum; every
# classroom control's Ctrl+letter chord works (full screen aside, which a
# virtual server without a window manager does not show); frozen, Ctrl+O
# moves one step;
# the session saved with Ctrl+K replays headless to the picture the window
# saved at the same moment with Ctrl+G.
# usage: window_session.sh path/to/quillmere
set -u
bin=${1:?usage: window_session.sh path/to/quillmere}
# shellcheck source=../../scripts/xvfb-lib.sh
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"

window_test="window session test"
[ -x "$bin" ] || fail "no program at $bin"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
need_tools Xvfb xdotool import convert compare python3
start_xvfb || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"

pics="$work/pics"
mkdir -p "$pics" "$work/home"
HOME="$work/home" XDG_PICTURES_DIR="$pics" SDL_AUDIODRIVER=dummy \
  "$bin" --lesson I --entries 250 >"$work/out" 2>"$work/err" &
prog_pid=$!
find_window '^Quillmere'

# The pixels of a 1280x960 picture of the window that differ from the
# 640x200 screen $2 (each screen pixel sampled in the middle of its place).
differing() {
  convert "$1" -filter point -resize '640x200!' "$work/small.png"
  compare -metric AE -fuzz 25% "$work/small.png" "$2" null: 2>&1 | cut -d' ' -f1
}

# The prepared start types past the title, the menu and the page, then 250.
# (The title, the menu and the page pass in about a second; the captures
# look for the swing after them.)
sleep 3
deadline=$((SECONDS + 20))
while still_for 0.7; do
  [ $SECONDS -ge $deadline ] && fail "the pendulum does not swing after the prepared start"
done
echo "ok: --lesson I --entries 250 swings the pendulum"

xdotool key ctrl+p
expect_title '^Quillmere - paused$'
sleep 0.3
still_for 0.7 || fail "the pendulum moved while frozen (Ctrl+P)"
# One step at a time: the picture moves on (every two steps or so) and
# stands between steps.
capture "$work/before.png"
moved=0
for _ in $(seq 12); do
  xdotool key ctrl+o
  sleep 0.3
  capture "$work/step.png"
  cmp -s "$work/before.png" "$work/step.png" || { moved=1; break; }
done
[ $moved = 1 ] || fail "twelve steps (Ctrl+O) did not move the pendulum"
still_for 0.7 || fail "the pendulum ran on after a step"
echo "ok: Ctrl+O steps the frozen pendulum and it stands between steps"

# Frozen, the picture (Ctrl+G) and the session (Ctrl+K) of the same moment.
touch "$work/mark"
xdotool key ctrl+g
shot=$(new_picture 'quillmere-I-*.png') || fail "Ctrl+G saved no picture"
xdotool key ctrl+k
session=$(new_picture 'quillmere-I-*.txt') || fail "Ctrl+K saved no session"
expect_title "saved $pics/quillmere-I-.*\.txt"
grep -q '^{clock ' "$session" || fail "the session does not start with its clock: $(head -c 200 "$session")"
( cd "$work" && "$bin" --headless --keys-file "$session" --after 0 --screenshot replay.png \
    --text replay.txt ) || fail "the saved session does not play headless"
n=$(differing "$shot" "$work/replay.png")
[ "$n" = 0 ] || fail "the replayed screen differs from the window's in $n pixels"
# The comparison sees a difference where there is one: the menu is not it.
( cd "$work" && "$bin" --headless --after 0 --screenshot title.png ) || fail "no title screen"
n=$(differing "$shot" "$work/title.png")
[ "$n" -gt 1000 ] 2>/dev/null || fail "the comparison finds only '$n' pixels between the pendulum and the title"
grep -q '摆长L=(250～350) \[300\]? 250' "$work/replay.txt" || fail "the replay's text: $(head -3 "$work/replay.txt")"
grep -q '周期 T= 3.2' "$work/replay.txt" || fail "the replay's text has no period"
echo "ok: the session saved with Ctrl+K replays headless to the window's picture"

xdotool key ctrl+l
expect_title 'copied: quillmere --lesson I --entries 250'
xdotool key ctrl+p
expect_title '^Quillmere( - copied.*)?$'
xdotool key ctrl+d
expect_title '1/2 speed'
xdotool key ctrl+u
expect_title '^Quillmere( - copied.*)?$'
touch "$work/mark"
xdotool key ctrl+r
expect_title 'recording'
sleep 1
xdotool key ctrl+r
new_picture 'quillmere-I-*.gif' >/dev/null || fail "Ctrl+R saved no recording"
xdotool key ctrl+b
expect_title 'paper colours'
xdotool key ctrl+a
expect_title 'paper colours, muted'
# (Ctrl+F asks for full screen as F11 does; without a window manager the
# virtual server shows no change, so the key table's test covers it.)
echo "ok: Ctrl+L, Ctrl+P, Ctrl+D, Ctrl+U, Ctrl+R, Ctrl+B and Ctrl+A act as their keys"

send_close "$win" || fail "could not send WM_DELETE_WINDOW"
for _ in $(seq 50); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog_pid" 2>/dev/null && fail "still running 5 s after the window was closed"
wait "$prog_pid"
rc=$?
prog_pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc"
echo "PASS: a prepared lesson, its session and every control's chord in the window"
