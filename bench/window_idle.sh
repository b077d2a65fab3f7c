#!/usr/bin/env bash
# What the window costs while the program waits: the processor share and the
# peak memory of the program in a real window under a virtual X server, first
# sitting in the title's 30-second wait, then in lesson I, whose pendulum
# swings frame after frame with Pause between them.
# usage: bench/window_idle.sh [path/to/quillmere] [seconds per phase]
# Targets: below 2% of one core and below 60 MB. Exit status 1 when over.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/quillmere}
secs=${2:-20}
max_cpu_pct=2
max_rss_mb=60

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "needs $tool (scripts/setup installs it)"; exit 2; }
done
[ -x "$bin" ] || { echo "no program at $bin (build the release preset first)"; exit 2; }

# shellcheck source=../scripts/xvfb-lib.sh
. "$here/scripts/xvfb-lib.sh"
start_xvfb || { echo "Xvfb did not start"; exit 2; }

"$bin" >/dev/null 2>&1 &
prog_pid=$!
win=$(timeout 15 xdotool search --sync --name '^Quillmere$' 2>/dev/null | head -1)
[ -n "$win" ] || { echo "no window appeared"; exit 2; }
xdotool windowsize --sync "$win" 1280 960
xdotool windowfocus --sync "$win"

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$prog_pid/stat"; }
status=0
# Measures one phase of $secs seconds; $1 names it.
measure() {
  local t0 t1 pct
  t0=$(cpu_ticks)
  sleep "$secs"
  t1=$(cpu_ticks)
  pct=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$secs" 'BEGIN { printf "%.2f", 100 * d / (hz * s) }')
  local verdict=ok
  awk -v p="$pct" -v m="$max_cpu_pct" 'BEGIN { exit !(p >= m) }' && { verdict=OVER; status=1; }
  printf '%-34s %6s%% of one core over %s s  [%s, target < %s%%]\n' "$1" "$pct" "$secs" "$verdict" "$max_cpu_pct"
}

sleep 2                       # the title is drawn
measure "title, waiting for a key"
xdotool key space             # the menu
sleep 1
xdotool key --delay 150 shift+i Return
sleep 2
xdotool key space             # the length prompt
sleep 1
xdotool key Return            # the default length; the pendulum swings
sleep 1
measure "lesson I, pendulum swinging"

rss_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$prog_pid/status")
rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
verdict=ok
awk -v r="$rss_mb" -v m="$max_rss_mb" 'BEGIN { exit !(r >= m) }' && { verdict=OVER; status=1; }
printf '%-34s %6s MB                     [%s, target < %s MB]\n' "peak resident memory" "$rss_mb" "$verdict" "$max_rss_mb"
kill "$prog_pid"
wait "$prog_pid" 2>/dev/null
prog_pid=""
exit $status
