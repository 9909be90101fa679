#!/usr/bin/env bash
# Globals that come and go while the launcher runs under sway: a seat made
# anew that takes the test's pointer and keyboards, removed (a reload) and
# made again: they work throughout; and an output unplugged while the window
# is on it and plugged in again (a sway nested in the test's, whose outputs
# are windows there: closing one unplugs it, as sway 1.7 has no unplug):
# the window's scale follows, and a new output is no old one.
# Usage: wayland_globals_test.sh LAUNCHER ASSETS_DIR WL_POINTER
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
WL_POINTER=$(realpath "$3")
# shellcheck source=sway.sh
source "$(dirname "$0")/sway.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"
# shellcheck source=wayland_window.sh
source "$(dirname "$0")/wayland_window.sh"

INNER_PID=
stop_session() {
  end_process "$LAUNCHER_PID"
  end_process "$INNER_PID"
  end_process "$POINTER_PID"
  end_process "$KEYBOARD_PID"
  end_process "$SWAY_PID"
}

# Under AddressSanitizer: the launcher ends with _exit, so no leak is ever
# reported for it, and the slow unwinder sway.sh asks for (for the leak
# suppressions) would take seconds over every keymap a new seat's keyboard
# brings.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1

# The launcher's protocol trace (WAYLAND_DEBUG): what it was told and what
# it asked for.
trace() {
  cat "$WORK/launcher.log"
}

# Waits up to 10 s for the trace to hold a line matching $1 after line $2.
wait_for_trace() {
  for _ in $(seq 200); do
    tail -n +"$(($2 + 1))" "$WORK/launcher.log" | grep -q -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

trace_lines() {
  wc -l <"$WORK/launcher.log"
}

# The buffer scale the launcher last set.
last_buffer_scale() {
  grep -o 'set_buffer_scale([0-9]*)' "$WORK/launcher.log" | tail -n1 | tr -dc 0-9
}

# Waits up to 10 s for the launcher's buffer scale to be $1.
wait_for_buffer_scale() {
  for _ in $(seq 200); do
    [ "$(last_buffer_scale)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

start_sway 1
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvupdate.exe"

# --- Seats: the test's pointer and keyboards taken by a seat made anew, given
# back to seat0 when it is removed, and taken by it again.
WAYLAND_DEBUG=1 start_launcher "$GAME" /usr/bin:/bin
records=0
# Clicks Update Game and expects it started ($1: the step). After a seat
# change (the trace's line count before it in $2), once the launcher has
# asked for the pointer anew and the compositor has had a moment for it: a
# click before that reaches no pointer of the launcher's (slow under the
# sanitizers).
expect_pointer_works() {
  if [ -n "${2:-}" ]; then
    wait_for_trace 'get_pointer(' "$2" || fail "$1: the launcher never asked for the pointer"
    sleep 0.2
  fi
  records=$((records + 1))
  click update
  wait_for_records "$records" "$1: Update Game clicked; $(trace | tail -n 5)"
}
expect_pointer_works "seat0"
mark=$(trace_lines)
swaymsg -q seat seat1 attach '"*"'
wait_for_trace 'global(.*"wl_seat"' "$mark" || fail "no seat1"
expect_pointer_works "the devices on a new seat" "$mark"
echo "PASS: the pointer works once a new seat has taken it"
mark=$(trace_lines)
swaymsg -q reload
wait_for_trace 'global_remove' "$mark" || fail "seat1 was not removed"
expect_pointer_works "seat1 removed, the devices back on seat0" "$mark"
echo "PASS: the pointer works once that seat is removed"
mark=$(trace_lines)
swaymsg -q seat seat1 attach '"*"'
wait_for_trace 'global(.*"wl_seat"' "$mark" || fail "no seat1 again"
expect_pointer_works "seat1 made again" "$mark"
wtype -k Escape
expect_exit_0 "Escape on the keyboard of the seat made again"
echo "PASS: a seat removed and made again gives back the pointer and the keyboard"

# --- Outputs: a sway inside the test's, with the wayland back end.
OUTER_SOCK=$SWAYSOCK OUTER_DISPLAY=$WAYLAND_DISPLAY
INNER=$WORK/inner
mkdir -m 700 "$INNER"
[ "$(id -u)" -ne 0 ] || chown "$SESSION_USER:" "$INNER"
cat >"$INNER/config" <<CONFIG
default_border none
default_floating_border none
focus_follows_mouse no
xwayland disable
CONFIG
chmod 644 "$INNER/config"
env -i "PATH=$PATH" "HOME=$INNER" "XDG_RUNTIME_DIR=$WORK/runtime" "WAYLAND_DISPLAY=$OUTER_DISPLAY" \
  WLR_BACKENDS=wayland WLR_RENDERER=pixman WLR_WL_OUTPUTS=1 "${as_session_user[@]}" \
  sway -c "$INNER/config" >"$WORK/inner.log" 2>&1 &
INNER_PID=$!
inner_socket() {
  find "$WORK/runtime" -maxdepth 1 -name "sway-ipc.*.$INNER_PID.sock" -type s -print -quit
}
inner_display() {
  # The outer sway's socket is taken: the inner one's is the other.
  find "$WORK/runtime" -maxdepth 1 -name 'wayland-*' -type s ! -name "$OUTER_DISPLAY" -printf '%f\n' -quit
}
inner_listening() {
  [ -n "$(inner_socket)" ] && [ -n "$(inner_display)" ]
}
wait_until 200 inner_listening || fail "the nested sway did not start: $(cat "$WORK/inner.log")"
INNER_SOCK=$(inner_socket)
inner() {
  SWAYSOCK=$INNER_SOCK swaymsg "$@"
}
wait_until 200 inner -t get_outputs >/dev/null || fail "the nested sway does not answer"

WAYLAND_DEBUG=1 WAYLAND_DISPLAY=$(inner_display) SWAYSOCK=$INNER_SOCK start_launcher "$GAME" /usr/bin:/bin
wait_for_buffer_scale 1 || fail "no frame at scale 1: $(trace | tail -n 20)"

# A second output at scale 2, and the window on it.
inner -q create_output
inner -q output WL-2 scale 2
wait_until 200 inner -q '[title="^z$"] move container to output WL-2' || fail "no output WL-2"
wait_for_buffer_scale 2 || fail "the window on WL-2 (scale 2) is not drawn at 2"
echo "PASS: the window moved to an output at scale 2 is drawn at 2"

# Unplugged: its window on the outer sway closed.
mark=$(trace_lines)
SWAYSOCK=$OUTER_SOCK swaymsg -q '[title="WL-2$"] kill'
wait_for_trace 'global_remove' "$mark" || fail "the output was not removed: $(tail -n 20 "$WORK/inner.log")"
wait_for_buffer_scale 1 || fail "the window, back on WL-1 (scale 1), is still drawn at $(last_buffer_scale)"
expect_running "output unplugged"
echo "PASS: the output unplugged under the window: it is drawn at 1 again, the launcher runs"

# Plugged in again at scale 2 (a new output, which may take the old one's
# memory): the window, still on WL-1, stays at 1 until it is moved there.
mark=$(trace_lines)
inner -q create_output
wait_for_trace 'global(.*"wl_output"' "$mark" || fail "no new output"
inner -q output WL-3 scale 2
wait_for_trace 'wl_output@[0-9]*\.scale(2)' "$mark" || fail "the new output's scale was not told"
sleep 0.5
[ "$(last_buffer_scale)" = 1 ] ||
  fail "the window on WL-1 alone is drawn at $(last_buffer_scale) once another output came"
inner -q '[title="^z$"] move container to output WL-3'
wait_for_buffer_scale 2 || fail "the window on the new output (scale 2) is not drawn at 2"
expect_running "output plugged in again"
echo "PASS: an output plugged in again: the scale follows the window there, not before"
