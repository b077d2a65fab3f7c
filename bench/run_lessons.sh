#!/usr/bin/env bash
# Times the whole course run headless in one process: the title, all 22
# lessons from the menu with their default entries (bench/lesson_keys.txt),
# then Esc; and the title sequence alone, ending in the menu. Reports wall
# time (hyperfine if installed, else repeated runs) and peak memory (maximum
# resident set size from /usr/bin/time -v).
#
# usage: bench/run_lessons.sh [QUILLMERE_BINARY] [RUNS]
#   default binary build/release/quillmere, default 20 runs
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/course_keys.sh"
bin=${1:-$here/../build/release/quillmere}
runs=${2:-20}
[ -x "$bin" ] || { echo "run_lessons.sh: no program at $bin (build it first)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
course_keys "$tmp/all.keys"
printf '{wait 31}{Esc}' >"$tmp/title.keys"

lessons=$(grep -c '^[A-V]:' "$here/lesson_keys.txt")
[ "$lessons" -eq 22 ] || { echo "run_lessons.sh: $lessons lessons in lesson_keys.txt" >&2; exit 1; }

measure() {  # name keys-file
  local name=$1 keys=$2
  # Esc in the menu ends the program itself, well within the second after it.
  local cmd=("$bin" --headless --keys-file "$keys" --after 1)
  "${cmd[@]}" --text "$tmp/end.txt" || { echo "run_lessons.sh: $name: exit status $?" >&2; exit 1; }
  grep -q '^     V ' "$tmp/end.txt" || { echo "run_lessons.sh: $name: did not end in the menu" >&2; exit 1; }
  echo "== $name"
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs "$runs" --style basic "${cmd[*]}"
  else
    local t0 t1 i times=()
    for ((i = 0; i < runs; i++)); do
      t0=$(date +%s%N)
      "${cmd[@]}"
      t1=$(date +%s%N)
      times+=($(((t1 - t0) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '
      { t[NR] = $1; sum += $1 }
      END { printf "wall time over %d runs: min %.3f s, median %.3f s, mean %.3f s, max %.3f s\n",
                   n, t[1] / 1e6, t[int((n + 1) / 2)] / 1e6, sum / n / 1e6, t[n] / 1e6 }'
  fi
  /usr/bin/time -v "${cmd[@]}" 2>"$tmp/time.txt"
  awk -F': ' '/Maximum resident set size/ { printf "peak memory: %.1f MB (max RSS %d kB)\n", $2 / 1024, $2 }' \
    "$tmp/time.txt"
}

measure "all 22 lessons from the menu, then Esc" "$tmp/all.keys"
measure "title sequence alone, to the menu" "$tmp/title.keys"
