#!/usr/bin/env bash
# What recording costs. Headless: the whole default run of lesson V (about
# four minutes of the program's clock) recorded as a GIF, its wall time and
# the GIF's size. In the window under a virtual X server: the processor
# share while Shift+F12 records the title screen.
# usage: bench/record.sh [path/to/quillmere] [seconds in the window]
# Targets: under 1 s and 2 MB headless, a day's recording in under 32 MB of
# memory, below 2% of one core in the window.
# Exit status 1 when over.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/quillmere}
secs=${2:-20}
[ -x "$bin" ] || { echo "no program at $bin (build the release preset first)"; exit 2; }
status=0
verdict() {  # value limit -> ok or OVER (and the status)
  if awk -v v="$1" -v m="$2" 'BEGIN { exit !(v >= m) }'; then status=1; echo OVER; else echo ok; fi
}

tmp=$(mktemp -d)
keys="{wait 31}$(sed -n 's/^V: *//p' "$here/bench/lesson_keys.txt"){Esc}"
best=""
for _ in 1 2 3 4 5; do
  t0=$(date +%s.%N)
  "$bin" --headless --keys "$keys" --record "$tmp/v.gif" || { echo "the run failed"; exit 2; }
  t1=$(date +%s.%N)
  t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
  if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
done
kb=$(( $(stat -c %s "$tmp/v.gif") / 1024 ))
frames=$(python3 -c "import sys; print(open(sys.argv[1],'rb').read().count(b'\x21\xf9\x04'))" "$tmp/v.gif")
printf '%-44s %8s s   [%s, target < 1 s]\n' "lesson V recorded headless (best of 5)" "$best" "$(verdict "$best" 1)"
printf '%-44s %8s KB  [%s, target < 2048 KB], %s frames\n' "its GIF" "$kb" "$(verdict "$kb" 2048)" "$frames"
# A day of lesson I's pendulum: the recording goes to its file frame by
# frame, so memory stays flat, and stops whole before its size limit.
start=$(date +%s.%N)
/usr/bin/time -f %M -o "$tmp/rss" "$bin" --headless \
  --keys '{wait 31}I{Enter}{Enter}{Enter}{wait 86400}{Esc}' --record "$tmp/day.gif" \
  --text "$tmp/day.txt" 2>"$tmp/day.err" || { echo "the day's run failed"; cat "$tmp/day.err"; exit 2; }
end=$(date +%s.%N)
rss_mb=$(awk '{ printf "%.1f", $1 / 1024 }' "$tmp/rss")
day_mb=$(awk -v b="$(stat -c %s "$tmp/day.gif")" 'BEGIN { printf "%.1f", b / 1048576 }')
printf '%-44s %8s MB  [%s, target < 32 MB], %s s, a GIF of %s MB\n' \
  "a day of lesson I recorded, peak memory" "$rss_mb" "$(verdict "$rss_mb" 32)" \
  "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')" "$day_mb"
grep -q 'stopped at' "$tmp/day.err" || { echo "the day's recording did not say it stopped"; status=1; }
rm -rf "$tmp"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "window part skipped: needs $tool"; exit $status; }
done
# shellcheck source=../scripts/xvfb-lib.sh
. "$here/scripts/xvfb-lib.sh"
start_xvfb || { echo "Xvfb did not start"; exit 2; }
mkdir "$work/pics"
XDG_PICTURES_DIR="$work/pics" "$bin" >/dev/null 2>&1 &
prog_pid=$!
win=$(timeout 15 xdotool search --sync --name '^Quillmere$' 2>/dev/null | head -1)
[ -n "$win" ] || { echo "no window appeared"; exit 2; }
xdotool windowsize --sync "$win" 1280 960
xdotool windowfocus --sync "$win"
sleep 2
xdotool key shift+F12
sleep 1
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' "/proc/$prog_pid/stat")
sleep "$secs"
t1=$(awk '{print $14 + $15}' "/proc/$prog_pid/stat")
pct=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$secs" 'BEGIN { printf "%.2f", 100 * d / (hz * s) }')
printf '%-44s %8s%%   [%s, target < 2%%] over %s s\n' "the window recording the title" "$pct" "$(verdict "$pct" 2)" "$secs"
xdotool key shift+F12
sleep 1
gif=$(find "$work/pics" -name '*.gif' | head -1)
[ -n "$gif" ] && printf '%-44s %8s KB\n' "the title's recording" "$(( $(stat -c %s "$gif") / 1024 ))"
kill "$prog_pid"
wait "$prog_pid" 2>/dev/null
prog_pid=""
exit $status
