#!/usr/bin/env bash
# Whether the window keeps the course's own pace: lessons T (a point plotted
# every clock step), L (the satellite moved every fourth step) and V (the
# standing wave redrawn every step) run in a real window under a virtual X
# server while the window records them (Shift+F12); the frame delays of that
# GIF, taken from the program's clock (real time at full speed), are set
# against those of the headless driver's --record of the same lesson, which
# follow the course's timing model in virtual time. Reported per lesson: the
# mean time per animation step in both, and their ratio (within 2% is the
# target). Then how long the window takes to close after 40 quick
# full-screen toggles.
#
# usage: bench/window_pacing.sh [path/to/quillmere] [seconds recorded per lesson]
# Exit status 1 when a ratio is off by more than 2%.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/quillmere}
secs=${2:-20}
for tool in Xvfb xdotool identify; do
  command -v "$tool" >/dev/null 2>&1 || { echo "needs $tool (scripts/setup installs it)"; exit 2; }
done
[ -x "$bin" ] || { echo "no program at $bin (build the release preset first)"; exit 2; }

# shellcheck source=../scripts/xvfb-lib.sh
. "$here/scripts/xvfb-lib.sh"
start_xvfb || { echo "Xvfb did not start"; exit 2; }

# The mean delay, in seconds, of a GIF's animation frames: those within a
# quarter of the most common delay either way (the pages and entries before
# the animation change at other paces).
step_s() {
  identify -format '%T\n' "$1" | awk '
    { d[NR] = $1; n[$1]++ }
    END {
      for (k in n) if (n[k] > best) { best = n[k]; mode = k }
      # 5 and 6 hundredths alternate for a step of 5.5: widen to neighbours.
      for (i = 1; i <= NR; i++) if (d[i] >= mode * 0.75 && d[i] <= mode * 1.25) { sum += d[i]; c++ }
      printf "%.5f %d\n", sum / c / 100, c
    }'
}

# Starts the window, types its keys (xdotool names, one a second), records
# $secs seconds and leaves the GIF in $work/pics.
window_run() {
  rm -rf "$work/pics" && mkdir -p "$work/pics"
  XDG_PICTURES_DIR="$work/pics" "$bin" >/dev/null 2>&1 &
  prog_pid=$!
  local win
  win=$(timeout 15 xdotool search --sync --name '^Quillmere' 2>/dev/null | head -1)
  [ -n "$win" ] || { echo "no window appeared"; exit 2; }
  xdotool windowfocus --sync "$win"
  sleep 1
  for k in "$@"; do
    xdotool key "$k"
    sleep 1
  done
  xdotool key shift+F12
  sleep "$secs"
  xdotool key shift+F12
  sleep 1
  kill "$prog_pid" 2>/dev/null
  wait "$prog_pid" 2>/dev/null
  prog_pid=""
}

status=0
# lesson, headless keys to the demonstration, window keys to it
run_lesson() {
  local lesson=$1 keys=$2
  shift 2
  "$bin" --headless --keys "{wait 1}x{wait 1}$keys{wait $((secs + 10))}" --after 0 \
    --record "$work/headless.gif" || { echo "headless run of $lesson failed"; exit 2; }
  window_run "$@"
  local gif
  gif=$(ls "$work"/pics/*.gif 2>/dev/null | head -1)
  [ -n "$gif" ] || { echo "lesson $lesson: the window saved no recording"; status=1; return; }
  read -r h hn < <(step_s "$work/headless.gif")
  read -r w wn < <(step_s "$gif")
  local ratio verdict=ok
  ratio=$(awk -v w="$w" -v h="$h" 'BEGIN { printf "%.4f", w / h }')
  awk -v r="$ratio" 'BEGIN { exit !(r < 0.98 || r > 1.02) }' && { verdict=OFF; status=1; }
  printf 'lesson %s: a step takes %.4f s in the window (%d steps), %.4f s headless (%d): ratio %s [%s]\n' \
    "$lesson" "$w" "$wn" "$h" "$hn" "$ratio" "$verdict"
}

run_lesson T "T{Enter}{Enter}{Enter}{Enter}" space t Return Return Return Return
run_lesson L "L{Enter}{Enter}" space l Return Return
run_lesson V "V{Enter}{Enter}" space v Return Return

# Closing after a burst of full-screen toggles.
"$bin" >/dev/null 2>&1 &
prog_pid=$!
win=$(timeout 15 xdotool search --sync --name '^Quillmere' 2>/dev/null | head -1)
[ -n "$win" ] || { echo "no window appeared"; exit 2; }
xdotool windowfocus --sync "$win"
sleep 1
for _ in $(seq 40); do xdotool key F11; done
t0=$(date +%s%N)
# As a window manager's close button does: WM_DELETE_WINDOW.
send_close "$win"
wait "$prog_pid" 2>/dev/null
t1=$(date +%s%N)
prog_pid=""
printf 'closing after 40 quick full-screen toggles: %.2f s\n' "$(awk -v d=$((t1 - t0)) 'BEGIN { print d / 1e9 }')"
exit $status
