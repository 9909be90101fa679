# Sourced by the end-to-end tests: weston, the reference compositor, headless
# and drawn in software (pixman), its desktop shell over a desktop of one
# colour with no panel, no X server beside it, and its screenshots
# (weston-screenshooter, which weston serves only with --debug).
# shellcheck source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
wayland_session_setup

WESTON_PID=
# The desktop's colour, which nothing in the launcher's window is at its edges.
DESKTOP_COLOUR='#ff00ff'

stop_session() {
  end_process "$LAUNCHER_PID" KILL
  stop_weston
}

# Starts weston with one output of 1280x1024, exports what a Wayland client
# needs to reach it and leaves no X display named. What weston says lands in
# WESTON_LOG.
start_weston() {
  local runtime=$WORK/runtime
  make_runtime_dir weston
  # No panel: the desktop shell places a window at random over the rest, and
  # the window is found as what is not the desktop. No blanking after idle.
  cat >"$runtime/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff${DESKTOP_COLOUR#\#}
panel-position=none
INI
  chown --reference="$runtime" "$runtime/weston.ini"
  WESTON_LOG=$WORK/weston.log
  "${as_session_user[@]}" "${session_env[@]}" weston --backend=headless-backend.so --use-pixman \
    --width=1280 --height=1024 --socket=wayland-weston --config="$runtime/weston.ini" --debug \
    >"$WESTON_LOG" 2>&1 &
  WESTON_PID=$!
  wait_until 200 test -S "$runtime/wayland-weston" || fail "weston did not start: $(cat "$WESTON_LOG")"
  use_wayland_display wayland-weston
}

# Ends weston, then waits for the clients it started (its shell's, its
# on-screen keyboard), which end once it has gone.
stop_weston() {
  [ -n "$WESTON_PID" ] || return 0
  local helpers
  helpers=$(cat "/proc/$WESTON_PID/task/$WESTON_PID/children" 2>/dev/null) || true
  end_process "$WESTON_PID"
  wait "$WESTON_PID" 2>/dev/null || true
  WESTON_PID=
  # shellcheck disable=SC2086 # one process a word
  [ -z "$helpers" ] || wait_until 200 helpers_gone $helpers || echo "weston's helpers $helpers stay" >&2
}

helpers_gone() {
  local pid
  for pid in "$@"; do
    is_running "$pid" && return 1
  done
  return 0
}

# Writes weston's whole output into PNG $1.
capture_screen() {
  local dir=$WORK/shots
  rm -rf "$dir"
  mkdir "$dir"
  # It names its file by the time, in the folder it runs in.
  (cd "$dir" && weston-screenshooter) >"$WORK/screenshooter.log" 2>&1 ||
    fail "weston-screenshooter: $(cat "$WORK/screenshooter.log")"
  mv "$dir"/wayland-screenshot-*.png "$1" || fail "weston-screenshooter wrote no picture"
}

# Prints "X Y WIDTH HEIGHT" of what is not the desktop in screen picture $1;
# nothing where it is all desktop.
drawn_area() {
  local box
  # A border of desktop first: what is not desktop may touch the screen's edge.
  box=$(convert "$1" -alpha off -fill white +opaque "$DESKTOP_COLOUR" -fill black \
    -opaque "$DESKTOP_COLOUR" -bordercolor black -border 1 -format '%@' info:) || return 0
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  echo $((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}
