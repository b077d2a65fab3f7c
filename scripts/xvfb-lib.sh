# Sourced by the window test and the window benchmark: a private virtual X
# server. Sets `work` (a scratch folder), `xvfb_pid` and `prog_pid`, and an
# EXIT trap that stops both processes and removes the folder.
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
