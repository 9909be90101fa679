# Sourced by the Wayland end-to-end tests: a private headless sway with no X
# server beside it, a pointer in it, and helpers around them.
set -euo pipefail
# Tools from the system only, whatever the caller's PATH holds.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
# Under the sanitizers: libwayland-client and what SDL loads for Wayland keep
# no frame pointers, and the fast unwinder stops inside them, short of the
# library that made an allocation, by which tests/lsan.supp knows it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0

WORK=$(mktemp -d)
SWAY_PID=
LAUNCHER_PID=
POINTER_PID=
KEYBOARD_PID=
# sway refuses to run as root: there it runs as this ordinary user, which
# scripts/setup.sh creates.
SWAY_USER=${LAUNCHER_TEST_USER:-launcher-test}

cleanup() {
  [ -n "$LAUNCHER_PID" ] && kill "$LAUNCHER_PID" 2>/dev/null || true
  [ -n "$POINTER_PID" ] && kill "$POINTER_PID" 2>/dev/null || true
  [ -n "$KEYBOARD_PID" ] && kill "$KEYBOARD_PID" 2>/dev/null || true
  [ -n "$SWAY_PID" ] && kill "$SWAY_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts sway with one output of 1280x1024 logical pixels at scale $1 (a
# whole number, 1 by default), exports
# what a Wayland client needs to reach it and leaves no X display named.
start_sway() {
  local scale=${1:-1} runtime=$WORK/runtime socket
  stop_sway
  rm -rf "$runtime"
  mkdir -m 700 "$runtime"
  chmod 711 "$WORK"
  cat >"$runtime/config" <<CONFIG
output HEADLESS-1 mode $((1280 * scale))x$((1024 * scale)) position 0 0 scale $scale
default_border none
default_floating_border none
focus_follows_mouse no
xwayland disable
CONFIG
  local -a env=(env -i "PATH=$PATH" "HOME=$runtime" "XDG_RUNTIME_DIR=$runtime"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  if [ "$(id -u)" -eq 0 ]; then
    id "$SWAY_USER" >/dev/null 2>&1 || fail "no user $SWAY_USER to run sway (scripts/setup.sh makes it)"
    chown -R "$SWAY_USER:" "$runtime"
    runuser -u "$SWAY_USER" -- "${env[@]}" sway -c "$runtime/config" >"$WORK/sway.log" 2>&1 &
  else
    "${env[@]}" sway -c "$runtime/config" >"$WORK/sway.log" 2>&1 &
  fi
  SWAY_PID=$!
  for _ in $(seq 200); do
    socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' -quit)
    SWAYSOCK=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit)
    [ -n "$socket" ] && [ -n "$SWAYSOCK" ] && break
    sleep 0.05
  done
  [ -n "$socket" ] && [ -n "$SWAYSOCK" ] || fail "sway did not start: $(cat "$WORK/sway.log")"
  export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket SWAYSOCK
  unset DISPLAY
  start_pointer
  # A keyboard there from the start, as a player's is: a client binds the
  # seat's keyboard only while the seat has one, and keys typed by a
  # keyboard that comes and goes with them would reach no one.
  wtype -s 86400000 {POINTER_IN}>&- {POINTER_OUT}<&- &
  KEYBOARD_PID=$!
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

# Clicks at X Y of the layout (logical coordinates).
click_at() {
  local reply
  echo "click $1 $2" >&"$POINTER_IN"
  read -r -t 10 reply <&"$POINTER_OUT" || fail "pointer did not answer: $(cat "$WORK/pointer.log")"
  [ "$reply" = ok ] || fail "pointer: $reply"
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

# Whether a window titled $1 is there at all.
has_window() {
  swaymsg -t get_tree | jq -e --arg title "$1" 'any(.. | objects; .name? == $title)' >/dev/null
}
