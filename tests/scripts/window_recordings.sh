#!/usr/bin/env bash
# The window's recordings are never lost: one under way is finished and
# saved when the program is hung up on, terminated, interrupted or loses its
# display; a pictures folder that cannot take it is said in the title as the
# recording starts, and the recording goes to the next folder.
# usage: window_recordings.sh path/to/quillmere
set -u
bin=${1:?usage: window_recordings.sh path/to/quillmere}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
# shellcheck source=../../scripts/xvfb-lib.sh
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"

failed=0
bad() { echo "FAIL: $*"; failed=1; }
skip() {
  if [ -n "${CI:-}" ]; then echo "FAIL: $* (required in CI)"; exit 1; fi
  echo "SKIP: window recordings test not run: $*"
  exit 0
}
[ -x "$bin" ] || { echo "FAIL: no program at $bin"; exit 1; }
for tool in Xvfb xdotool python3 setpriv; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup installs it)"
done

# Whether $1 is a whole GIF: its header, and its trailer as the last byte.
whole_gif() {
  python3 - "$1" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
sys.exit(0 if d[:6] == b"GIF89a" and d[-1:] == b";" and len(d) > 100 else 1)
PY
}

# Opens the window (as user $2 if given) with its pictures in $1; sets win.
open_window() {
  rm -f "$work/display"
  start_xvfb || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
  local as=()
  [ -n "${2:-}" ] && as=(setpriv --reuid="$2" --regid="$2" --clear-groups)
  # A job in the background ignores SIGINT; the program should see it as
  # it would in a terminal.
  (cd "$work/here" && HOME="$work/home" XDG_PICTURES_DIR="$1" TMPDIR="$work/tmp" \
    SDL_AUDIODRIVER=dummy exec "${as[@]}" /usr/bin/python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$bin" >"$work/out" 2>"$work/err") &
  prog_pid=$!
  win=$(timeout 15 xdotool search --sync --name '^Quillmere$' 2>/dev/null | head -1)
  [ -n "$win" ] || { bad "no window named Quillmere appeared: $(cat "$work/err")"; return 1; }
  xdotool windowfocus --sync "$win"
  sleep 1
}
close_all() {
  [ -n "$prog_pid" ] && { kill "$prog_pid" 2>/dev/null; wait "$prog_pid" 2>/dev/null; }
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  prog_pid="" xvfb_pid=""
}
title() { xdotool getwindowname "$win" 2>/dev/null; }

mkdir -p "$work/home" "$work/here" "$work/tmp"
chmod 755 "$work" "$work/home"
chmod 777 "$work/tmp"

# A recording under way, then the program ends by a signal or a lost display.
for how in SIGHUP SIGTERM SIGINT display; do
  pics="$work/pics-$how"
  mkdir -p "$pics"
  open_window "$pics" || { close_all; continue; }
  xdotool key shift+F12
  sleep 1.5
  if [ "$how" = display ]; then
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  else
    kill -"${how#SIG}" "$prog_pid"
  fi
  for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$prog_pid" 2>/dev/null && bad "$how: the program did not end"
  gif=$(find "$pics" -name 'quillmere-*.gif' | head -1)
  if [ -z "$gif" ]; then
    bad "$how: the recording was lost"
  elif whole_gif "$gif"; then
    echo "ok: $how: $(basename "$gif") saved whole"
  else
    bad "$how: $(basename "$gif") is not a whole GIF"
  fi
  close_all
done

# A pictures folder the user may not write in: said when the recording
# starts; the recording goes to the next folder (the current one is not
# open either, so the temporary folder) and the title says where.
pics="$work/pics-closed"
mkdir -p "$pics"
chmod 555 "$pics" "$work/here"
if open_window "$pics" 65534; then
  xdotool key shift+F12
  sleep 0.5
  want="recording will go to $work/tmp (cannot save in $pics: Permission denied)"
  case "$(title)" in
    *"$want"*) echo "ok: the title says at once: $want" ;;
    *) bad "the title at the start is '$(title)', not with '$want'" ;;
  esac
  sleep 1
  xdotool key shift+F12
  sleep 1
  gif=$(find "$work/tmp" -name 'quillmere-*.gif' | head -1)
  [ -n "$gif" ] && whole_gif "$gif" || bad "no whole recording in $work/tmp"
  case "$(title)" in
    *"saved $work/tmp/quillmere-"*".gif (cannot save in $pics: Permission denied)"*)
      echo "ok: the title says where it went" ;;
    *) bad "the title after the stop is '$(title)'" ;;
  esac
fi
close_all
chmod 755 "$pics" "$work/here"

if [ $failed = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $failed
