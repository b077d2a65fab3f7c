# Sourced by the window tests and benchmarks: a private virtual X
# server. Sets `work` (a scratch folder), `xvfb_pid` and `prog_pid`, and an
# EXIT trap that stops both processes and removes the folder.
# Below them, what the window tests share: fail and skip, finding the
# program's window, capturing it, its title and the pictures it saves.
work=$(mktemp -d)
xvfb_pid=""
prog_pid=""
qm_cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap qm_cleanup EXIT

# Starts Xvfb on a display it picks itself and exports DISPLAY once it is
# ready; returns 1 if it does not come up (its log is $work/xvfb.log).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}

# Asks window $1 to close, as a window manager's close button does
# (WM_DELETE_WINDOW); returns non-zero if the request could not be sent.
send_close() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                         ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 24)]

dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit(1)
ev = ClientMessage()
ev.type = 33  # ClientMessage
ev.window = int(sys.argv[1])
ev.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
ev.format = 32
ev.l[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(dpy, ev.window, 0, 0, ctypes.byref(ev))
x.XFlush(dpy)
x.XCloseDisplay(dpy)
PY
}

# --- for the window tests -------------------------------------------------
# fail ends the test as failed. skip ends it as not run, which may pass on a
# developer's machine, never in CI; `window_test` names the test in its line.
fail() { echo "FAIL: $*"; exit 1; }
skip() {
  if [ -n "${CI:-}" ]; then fail "$* (required in CI)"; fi
  echo "SKIP: ${window_test:-window test} not run: $*"
  exit 0
}
# Skips the test unless every tool named is installed.
need_tools() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup installs it)"
  done
}

# Waits up to 15 s for the program's window, its title matching the pattern
# $1; sets `win`, makes the window 1280x960 and gives it input focus.
find_window() {
  win=$(timeout 15 xdotool search --sync --name "$1" 2>/dev/null | head -1)
  [ -n "$win" ] || fail "no window named Quillmere appeared"
  xdotool windowsize --sync "$win" 1280 960
  xdotool windowfocus --sync "$win"
}

# Saves a picture of the window as the PNG $1.
capture() {
  timeout -s KILL 20 import -silent -window "$win" "png:$1" || fail "could not capture the window"
}
title() { xdotool getwindowname "$win"; }
# Waits up to 10 s for the title to match the pattern $1.
expect_title() {
  local deadline=$((SECONDS + 10))
  until title | grep -Eq -- "$1"; do
    [ $SECONDS -ge $deadline ] && fail "the title is '$(title)', not like '$1'"
    sleep 0.1
  done
  echo "ok: title '$(title)'"
}
# Two captures $1 seconds apart; status 0 when they are the same picture.
still_for() {
  capture "$work/a.png"
  sleep "$1"
  capture "$work/b.png"
  cmp -s "$work/a.png" "$work/b.png"
}
# Waits up to 10 s for a file matching $1 in the folder $pics, newer than
# $work/mark; prints it.
new_picture() {
  local deadline=$((SECONDS + 10)) f
  while :; do
    f=$(find "$pics" -name "$1" -newer "$work/mark" 2>/dev/null | head -1)
    [ -n "$f" ] && { echo "$f"; return 0; }
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}
