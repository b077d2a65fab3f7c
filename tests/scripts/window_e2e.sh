#!/usr/bin/env bash
# The real window under a virtual X server: keys typed at it as real key
# events must bring up the same screens as a headless run of the same keys,
# shown at 4:3 and sharp, and closing the window must end the program with
# status 0 from whatever it is doing.
# usage: window_e2e.sh path/to/quillmere
set -u
bin=${1:?usage: window_e2e.sh path/to/quillmere}
# shellcheck source=../../scripts/xvfb-lib.sh
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"

window_test="window test"

[ -x "$bin" ] || fail "no program at $bin"

# No display at all: one line saying so, status 1, and no stand-in window
# that nobody can see.
mkdir "$work/no-runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/no-runtime" \
  timeout 20 "$bin" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" -eq 1 ] || fail "without a display the program ended with status $rc, not 1"
if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q -- '--headless' "$work/err"; then
  fail "without a display the program should say so in one line, not: $(cat "$work/err")"
fi
echo "ok: without a display: $(cat "$work/err")"

need_tools Xvfb xdotool import convert python3

# Xvfb picks a free display itself and names it when it is ready.
start_xvfb || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
echo "virtual display $DISPLAY"

# Starts the program in a window of 1280x960 with input focus; sets win.
# $1: the sound driver (dummy plays into nothing; "none" is no device at all).
start() {
  SDL_AUDIODRIVER=$1 "$bin" >"$work/out" 2>"$work/err" &
  prog_pid=$!
  find_window '^Quillmere$'
}

# Asks the window to close, as a window manager's close button does.
close_window() {
  send_close "$1" || fail "could not send WM_DELETE_WINDOW"
}

# Closes the window and expects the program to end with status 0 at once.
# $1: the state it was in, for the report.
expect_close() {
  close_window "$win"
  for _ in $(seq 50); do
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$prog_pid" 2>/dev/null && fail "still running 5 s after the window was closed ($1)"
  wait "$prog_pid"
  local rc=$?
  prog_pid=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after closing the window ($1)"
  echo "ok: closing the window $1 ends the program with status 0"
}

# Captures the window until it shows the headless screenshot $1 (compared
# as $3, see compare), for up to 20 s; the keys before it may still be on
# their way through a busy machine. $2 names the screen.
expect_screen() {
  local deadline=$((SECONDS + 20))
  while :; do
    capture "$work/window.png"
    compare "$work/window.png" "$1" "$2" "$3" >"$work/compared" && break
    [ $SECONDS -ge $deadline ] && { cat "$work/compared"; fail "the window does not show: $2"; }
    sleep 0.5
  done
  cat "$work/compared"
}

# Compares a window capture with the headless 640x200 screenshot: the bars
# around the 4:3 picture must be black, and plane pixels must show their
# colour at their centre in the picture. With $4 = all, every plane pixel
# (at 2 or more window pixels a plane pixel in both directions the centres
# are never blended); with $4 = inner, those whose 3x3 neighbourhood has one
# colour (at other scales a seam may blend the centre of a thin line).
compare() {
  python3 - "$1" "$2" "$3" "$4" <<'EOF'
import struct, subprocess, sys
def load(path):
    with open(path, "rb") as f:
        w, h = struct.unpack(">II", f.read(24)[16:24])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    assert len(raw) == w * h * 3, path
    return w, h, raw
win_path, shot_path, label, which = sys.argv[1:5]
W, H, win = load(win_path)
sw, sh, shot = load(shot_path)
assert (sw, sh) == (640, 200), "headless screenshot is %dx%d" % (sw, sh)
# The picture: the largest centred 4:3 rectangle.
if W * 3 > H * 4:
    ph = H; pw = (H * 4 + 1) // 3
else:
    pw = W; ph = (W * 3 + 2) // 4
px0, py0 = (W - pw) // 2, (H - ph) // 2
def src(x, y): i = (y * 640 + x) * 3; return shot[i:i + 3]
def out(x, y): i = (y * W + x) * 3; return win[i:i + 3]
bars_lit = 0
for y in range(H):
    for x in list(range(px0)) + list(range(px0 + pw, W)):
        bars_lit += out(x, y) != b"\0\0\0"
for x in range(W):
    for y in list(range(py0)) + list(range(py0 + ph, H)):
        bars_lit += out(x, y) != b"\0\0\0"
checked = wrong = lit = 0
for y in range(1, 199):  # the outermost pixels have no full neighbourhood
    for x in range(1, 639):
        c = src(x, y)
        if which == "inner" and any(src(x + dx, y + dy) != c
                                    for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            continue
        wx = px0 + int((x + 0.5) * pw / 640)
        wy = py0 + int((y + 0.5) * ph / 200)
        checked += 1
        lit += c != b"\0\0\0"
        if max(abs(a - b) for a, b in zip(out(wx, wy), c)) > 24:
            wrong += 1
print("%s: window %dx%d, picture %dx%d at (%d,%d); %d plane pixels compared "
      "(%d lit), %d differ; %d bar pixels not black"
      % (label, W, H, pw, ph, px0, py0, checked, lit, wrong, bars_lit))
# Both pictures come from the same plane: not one pixel may differ.
ok = checked > 60000 and lit > (200 if which == "inner" else 1000) and wrong == 0 and bars_lit == 0
sys.exit(0 if ok else 1)
EOF
}

# --- one walk from the title into lesson I --------------------------------
# The headless run of the same keys takes a screenshot at every stop.
"$bin" --headless --after 0 --keys "{wait 2} {wait 1}{shot $work/menu.png}\
{Down}{Right}I{Enter}{wait 2}{shot $work/page.png} {wait 1}{shot $work/prompt.png}\
99{Esc}{Ins}123 456 789{CtrlLeft}a{CtrlLeft}{CtrlLeft}b{CtrlRight}c{Home}d{End}e\
{Left}{Left}f{Ins}gh{Bksp}{Bksp}i{Home}{Right}{Del}{End}xy{Left}{Left}{CtrlEnd}{End}{Tab}j\
{wait 1}{shot $work/entry.png}{text $work/entry.txt}" ||
  fail "the headless run failed"

start dummy
sleep 1
xdotool key space                         # leaves the title's wait
expect_screen "$work/menu.png" "the menu, lesson A highlighted (mode 2)" all
xdotool key --delay 150 Down Right shift+i Return   # move, pick I, run it
expect_screen "$work/page.png" "lesson I explanation (mode 1)" all
xdotool key space                         # any key goes on
expect_screen "$work/prompt.png" "the length prompt (mode 2)" all
# Every editing key of the number entry. Each leaves its trace in the text
# shown: a letter typed after a move marks where the move went, so a key
# lost or taken for another one (Ctrl+Left as Left or Home, Ctrl+End as End
# or Del, Backspace as Left or Del, ...) ends in other text.
grep -qx ".*d3 b56 c8fie    j" "$work/entry.txt" ||
  fail "the headless entry is not the one this test expects: $(cat "$work/entry.txt")"
xdotool key --delay 150 9 9 Escape Insert 1 2 3 space 4 5 6 space 7 8 9 \
  ctrl+Left a ctrl+Left ctrl+Left b ctrl+Right c Home d End e Left Left f \
  Insert g h BackSpace BackSpace i Home Right Delete End x y Left Left ctrl+End End Tab j
expect_screen "$work/entry.png" "a length entry edited with every editing key" all
xdotool windowsize --sync "$win" 1400 800  # wider than 4:3: bars left and right
expect_screen "$work/entry.png" "length entry in a 1400x800 window" inner
xdotool windowsize --sync "$win" 900 1000  # taller than 4:3: bars above and below
expect_screen "$work/entry.png" "length entry in a 900x1000 window" inner
xdotool key --delay 150 Escape Return     # an empty entry: the pendulum swings
sleep 2
capture "$work/swing1.png"
sleep 0.7
capture "$work/swing2.png"
cmp -s "$work/swing1.png" "$work/swing2.png" && fail "the pendulum does not move in the window"
echo "ok: the window follows the swinging pendulum"
expect_close "while the pendulum swings"

# --- closing from other states --------------------------------------------
start none                                # no sound device at all
sleep 1
expect_close "during the title"
[ -s "$work/err" ] && fail "the program wrote to standard error without a sound device: $(head -3 "$work/err")"
echo "ok: nothing on standard error without a sound device"

start dummy
sleep 1
xdotool key space
expect_screen "$work/menu.png" "the menu again" all
expect_close "on the menu"

# Each switch of full screen takes a tenth of a second without a window
# manager; a burst of them must not hold the close back.
start dummy
sleep 1
xdotool key --delay 5 $(printf 'F11 %.0s' $(seq 80))
expect_close "after 80 quick full-screen toggles"

start dummy
sleep 1
xdotool key space
expect_screen "$work/menu.png" "the menu again" all
xdotool key --delay 150 shift+i Return
expect_screen "$work/page.png" "lesson I picked by its letter" all
xdotool key space
expect_screen "$work/prompt.png" "the length prompt again" all
xdotool key 3
expect_close "in the middle of a number entry"

echo "PASS: window shows the headless screens and closes cleanly"
