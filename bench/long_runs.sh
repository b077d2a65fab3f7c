#!/usr/bin/env bash
# What long headless runs cost: a day's wait in the menu (the virtual clock
# jumping over the menu's idle polling), and a 50 MB key script read and
# parsed (the program then ends at once, so the script's size is measured,
# not what its keys make the program do). Reports wall time and peak memory.
#
# usage: bench/long_runs.sh [QUILLMERE_BINARY]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/release/quillmere}
[ -x "$bin" ] || { echo "long_runs.sh: no program at $bin (build it first)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

measure() {  # name, args...
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$tmp/time" "$bin" --headless "$@" --text "$tmp/end.txt"
  read -r secs kb <"$tmp/time"
  printf '%-58s %6.2f s  %6.1f MB peak\n' "$name" "$secs" "$(echo "$kb / 1024" | bc -l)"
}

measure "a day's wait in the menu" --keys '{wait 31}{wait 86400}{Esc}'
python3 -c "import sys; sys.stdout.write('{wait 31}{Esc}' + 'x' * (50 << 20))" >"$tmp/50mb.keys"
measure "a 50 MB key script (--keys-file), then Esc in the menu" --keys-file "$tmp/50mb.keys"
