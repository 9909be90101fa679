# Sourced by the Wayland end-to-end tests: a private headless sway with no X
# server beside it, a pointer in it, and helpers around them.
# shellcheck source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
wayland_session_setup

SWAY_PID=
POINTER_PID=
KEYBOARD_PID=

stop_session() {
  end_process "$LAUNCHER_PID"
  end_process "$POINTER_PID"
  end_process "$KEYBOARD_PID"
  end_process "$SWAY_PID"
}

# Starts sway with one output of 1280x1024 logical pixels at scale $1 (a
# whole number, 1 by default), exports
# what a Wayland client needs to reach it and leaves no X display named.
# SWAY_XWAYLAND=enable gives it Xwayland, as a desktop session has.
start_sway() {
  local scale=${1:-1} runtime=$WORK/runtime
  stop_sway
  make_runtime_dir sway
  cat >"$runtime/config" <<CONFIG
output HEADLESS-1 mode $((1280 * scale))x$((1024 * scale)) position 0 0 scale $scale
default_border none
default_floating_border none
focus_follows_mouse no
xwayland ${SWAY_XWAYLAND:-disable}
CONFIG
  # The session's user reads it, whatever the umask.
  chown --reference="$runtime" "$runtime/config"
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$SESSION_USER" -- "${session_env[@]}" "${wlroots_headless[@]}" \
      sway -c "$runtime/config" >"$WORK/sway.log" 2>&1 &
  else
    "${session_env[@]}" "${wlroots_headless[@]}" sway -c "$runtime/config" >"$WORK/sway.log" 2>&1 &
  fi
  SWAY_PID=$!
  wait_until 200 sway_listening || fail "sway did not start: $(cat "$WORK/sway.log")"
  SWAYSOCK=$(sway_ipc_socket)
  export SWAYSOCK
  use_wayland_display "$(wayland_socket)"
  start_pointer
  # A keyboard there from the start, as a player's is: a client binds the
  # seat's keyboard only while the seat has one, and keys typed by a
  # keyboard that comes and goes with them would reach no one.
  wtype -s 86400000 {POINTER_IN}>&- {POINTER_OUT}<&- &
  KEYBOARD_PID=$!
}

# Prints the path of sway's IPC socket, once there is one.
sway_ipc_socket() {
  find "$WORK/runtime" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit
}

sway_listening() {
  wayland_listening && [ -n "$(sway_ipc_socket)" ]
}

stop_sway() {
  local pid
  for pid in $KEYBOARD_PID $POINTER_PID $SWAY_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  KEYBOARD_PID= POINTER_PID= SWAY_PID=
}

# The test's mouse (wl_pointer), there from the start so that every client
# sees a seat with a pointer. Commands go through two FIFOs held open by the
# test: programs it starts get POINTER_IN and POINTER_OUT closed, or the
# pointer would never see the end of its input.
start_pointer() {
  rm -f "$WORK/pointer.in" "$WORK/pointer.out"
  mkfifo "$WORK/pointer.in" "$WORK/pointer.out"
  "$WL_POINTER" 1280 1024 <"$WORK/pointer.in" >"$WORK/pointer.out" 2>"$WORK/pointer.log" &
  POINTER_PID=$!
  exec {POINTER_IN}>"$WORK/pointer.in" {POINTER_OUT}<"$WORK/pointer.out"
  local reply
  read -r -t 10 reply <&"$POINTER_OUT" || fail "no pointer: $(cat "$WORK/pointer.log")"
  [ "$reply" = ready ] || fail "pointer: $reply $(cat "$WORK/pointer.log")"
}

# Has the pointer do $1 (click, press or release) at X Y of the layout
# (logical coordinates).
pointer() {
  local reply
  echo "$1 $2 $3" >&"$POINTER_IN"
  read -r -t 10 reply <&"$POINTER_OUT" || fail "pointer did not answer: $(cat "$WORK/pointer.log")"
  [ "$reply" = ok ] || fail "pointer: $reply"
}

click_at() {
  pointer click "$1" "$2"
}

# Prints "X Y WIDTH HEIGHT" (logical) of the shown window titled $1, waiting up to 10 s.
wait_for_window() {
  local geometry
  for _ in $(seq 200); do
    geometry=$(swaymsg -t get_tree 2>/dev/null | jq -r --arg title "$1" \
      'first(.. | objects | select(.name? == $title and .visible? == true and .focused? == true)
       | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)")' 2>/dev/null) || true
    if [ -n "$geometry" ]; then
      echo "$geometry"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# Prints the JSON of sway's window titled $1.
window_node() {
  swaymsg -t get_tree | jq -c --arg title "$1" 'first(.. | objects | select(.name? == $title))'
}

# Whether a window titled $1 is there at all.
has_window() {
  swaymsg -t get_tree | jq -e --arg title "$1" 'any(.. | objects; .name? == $title)' >/dev/null
}
