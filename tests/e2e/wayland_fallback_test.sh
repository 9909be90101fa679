#!/usr/bin/env bash
# A Wayland compositor that answers without what the window needs (no
# xdg_wm_base, no XRGB8888 in wl_shm: sway with a shim, LD_PRELOAD, that
# hides it from the launcher): the X11 window where DISPLAY names an X
# server (Xvfb) and Wayland was not asked for, else one line and status 1.
# Usage: wayland_fallback_test.sh LAUNCHER ASSETS_DIR SHIM WL_POINTER
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SHIM=$(realpath "$3")
WL_POINTER=$(realpath "$4")
# shellcheck source=sway.sh
source "$(dirname "$0")/sway.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

XVFB_PID=
stop_session() {
  end_process "$LAUNCHER_PID" KILL
  end_process "$XVFB_PID"
  end_process "$POINTER_PID"
  end_process "$KEYBOARD_PID"
  end_process "$SWAY_PID"
}

start_sway 1
rm -f "$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" \
  2>"$WORK/xvfb.log" &
XVFB_PID=$!
wait_until 100 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
X_DISPLAY=":$(head -n1 "$WORK/display")"

GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe

# A sanitizer's run-time must come first of all libraries: before the shim.
preload=$(ldd "$LAUNCHER" | grep -o '/[^ ]*lib[at]san\.so[^ ]*' | head -n1 || true)
preload=${preload:+$preload:}$SHIM

# Starts the launcher hiding $1, with the environment changes after it (as
# env takes them).
start_hiding() {
  local hide=$1
  shift
  (cd "$GAME" && exec env PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy LD_PRELOAD="$preload" \
    WAYLAND_FALLBACK_HIDE="$hide" "$@" ./launcher {POINTER_IN}>&- {POINTER_OUT}<&- \
    2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
}

# Whether the launcher's window "z" is mapped on the X server.
x11_window_shown() {
  local id
  id=$(DISPLAY=$X_DISPLAY xwininfo -root -children 2>/dev/null | grep -F '"z":' | awk '{print $1; exit}')
  [ -n "$id" ] && DISPLAY=$X_DISPLAY xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'
}

for hide in xdg_wm_base xrgb8888; do
  start_hiding "$hide" DISPLAY="$X_DISPLAY"
  wait_until 200 x11_window_shown ||
    fail "without $hide, DISPLAY set: no X11 window; $(cat "$WORK/launcher.log")"
  has_window z && fail "without $hide: a Wayland window too"
  [ -s "$WORK/launcher.log" ] && fail "without $hide, X11 instead: $(cat "$WORK/launcher.log")"
  end_process "$LAUNCHER_PID" KILL
  wait "$LAUNCHER_PID" 2>/dev/null || true
  LAUNCHER_PID=
  echo "PASS: a compositor without $hide, DISPLAY set: the window is X11's, nothing said"
done

# Without an X server to fall back on, or with Wayland asked for: one line.
expect_one_line() {
  local what=$1 said=$2 rc=0
  shift 2
  start_hiding "$@"
  for _ in $(seq 200); do
    is_running "$LAUNCHER_PID" || break
    sleep 0.05
  done
  is_running "$LAUNCHER_PID" && fail "$what: the launcher still runs"
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" = 1 ] || fail "$what: status $rc, not 1"
  if [ "$(wc -l <"$WORK/launcher.log")" != 1 ] || ! grep -q -- "$said" "$WORK/launcher.log"; then
    fail "$what: said [$(cat "$WORK/launcher.log")], not one line naming $said"
  fi
  echo "PASS: $what: one line ($(cat "$WORK/launcher.log")), status 1"
}
expect_one_line "without xdg_wm_base, no DISPLAY" xdg_wm_base xdg_wm_base
expect_one_line "without XRGB8888, no DISPLAY" XRGB8888 xrgb8888
expect_one_line "without xdg_wm_base, Wayland asked for" xdg_wm_base xdg_wm_base \
  DISPLAY="$X_DISPLAY" SDL_VIDEODRIVER=wayland
