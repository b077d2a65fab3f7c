#!/usr/bin/env bash
# How soon a prepared lesson shows its demonstration in the real window
# (virtual X server): from the program's start to the first capture of the
# window that shows the screen the headless driver ends on for the same
# --lesson and --entries. The captures come every 0.1-0.2 s, so the figure
# is at most that late. Of it, the course's own time is the title's glyphs
# (ten clock steps, 0.55 s) before the first key is read.
# The lesson must end on a still screen (H does, at its closing prompt).
# usage: bench/prepared_window.sh [path/to/quillmere] [runs] [lesson] [entries]
# Target: the median within 1 s of the start. Exit status 1 when over.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/quillmere}
runs=${2:-5}
lesson=${3:-H}
entries=${4:-10,5}

for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "needs $tool (scripts/setup installs it)"; exit 2; }
done
[ -x "$bin" ] || { echo "no program at $bin (build the release preset first)"; exit 2; }
# shellcheck source=../scripts/xvfb-lib.sh
. "$here/scripts/xvfb-lib.sh"
start_xvfb || { echo "Xvfb did not start"; exit 2; }

"$bin" --headless --lesson "$lesson" --entries "$entries" --after 2 --screenshot "$work/want.png"
times=()
for i in $(seq "$runs"); do
  start=$(date +%s.%N)
  SDL_AUDIODRIVER=dummy "$bin" --lesson "$lesson" --entries "$entries" >/dev/null 2>&1 &
  prog_pid=$!
  win=$(timeout 15 xdotool search --sync --name '^Quillmere' 2>/dev/null | head -1)
  [ -n "$win" ] || { echo "no window appeared"; exit 2; }
  xdotool windowsize --sync "$win" 1280 960
  shown=""
  while [ -z "$shown" ]; do
    now=$(date +%s.%N)
    import -silent -window "$win" "png:$work/cap.png" 2>/dev/null || continue
    convert "$work/cap.png" -filter point -resize '640x200!' "$work/small.png"
    n=$(compare -metric AE -fuzz 25% "$work/small.png" "$work/want.png" null: 2>&1 | cut -d' ' -f1)
    [ "$n" = 0 ] && shown=$now
    awk -v a="$start" -v b="$now" 'BEGIN { exit !(b - a > 20) }' && { echo "not shown in 20 s"; exit 1; }
  done
  kill "$prog_pid"; wait "$prog_pid" 2>/dev/null; prog_pid=""
  times+=("$(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.2f", b - a }')")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "--lesson $lesson --entries $entries: shown after ${times[*]} s (median $median s)"
awk -v m="$median" 'BEGIN { exit !(m <= 1.0) }' || { echo "over the target of 1 s"; exit 1; }
