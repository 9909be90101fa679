# Sourced by the end-to-end tests: the launcher as the one program of a kiosk
# compositor (cage, headless, its output wlroots' default 1280x720), and
# helpers around it. cage, like sway, runs as an ordinary user, and the
# launcher with it.
# shellcheck source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
wayland_session_setup

CAGE_PID=

stop_session() {
  local program
  if [ -n "$CAGE_PID" ]; then
    # cage ends with its program, and then reaps its Xwayland too.
    program=$(ps -o pid= --ppid "$CAGE_PID" | head -n1)
    [ -n "$program" ] && kill "$program" 2>/dev/null
    wait_until 100 cage_gone || true
    kill "$CAGE_PID" 2>/dev/null || true
  fi
}

cage_gone() {
  ! kill -0 "$CAGE_PID" 2>/dev/null
}

# Starts cage with the launcher of game folder $1 as its program, and exports
# what grim needs to reach it. The launcher's standard error lands in
# LAUNCHER_LOG; LAUNCHER_ENV holds settings for it (VAR=value).
LAUNCHER_ENV=()
start_cage_with_launcher() {
  local runtime=$WORK/runtime
  make_runtime_dir cage
  chmod -R a+rX "$1"
  LAUNCHER_LOG=$runtime/launcher.log
  # -d: the launcher draws no decorations, and no compositor should.
  "${as_session_user[@]}" "${session_env[@]}" "${wlroots_headless[@]}" SDL_AUDIODRIVER=dummy \
    "${LAUNCHER_ENV[@]}" cage -d -- sh -c 'cd "$1" && exec ./launcher 2>"$2"' sh "$1" "$LAUNCHER_LOG" \
    >"$WORK/cage.log" 2>&1 &
  CAGE_PID=$!
  wait_until 200 wayland_listening || fail "cage did not start: $(cat "$WORK/cage.log")"
  use_wayland_display "$(wayland_socket)"
}

# Captures the whole output into $1 once something is drawn on it, waiting up to 10 s.
capture_drawn() {
  for _ in $(seq 100); do
    if grim "$1" 2>/dev/null &&
      [ "$(convert "$1" -format '%[fx:maxima.intensity>0]' info:)" = 1 ]; then
      sleep 0.3  # and drawn whole
      grim "$1"
      return 0
    fi
    kill -0 "$CAGE_PID" 2>/dev/null || fail "cage ended: $(cat "$WORK/cage.log" "$LAUNCHER_LOG")"
    sleep 0.1
  done
  fail "nothing was drawn: $(cat "$LAUNCHER_LOG")"
}

# Captures the launcher's window into $1 as the launcher drew it, from cage's
# X server (Xwayland; the launcher asked for X11 with SDL_VIDEODRIVER=x11),
# waiting up to 10 s for it to take the size cage gave it. cage's own output
# is not read: headless, cage 0.1.4 does not show a window's frames after the
# first once it has given the window another size.
capture_launcher_window() {
  local launcher xauthority display id
  for _ in $(seq 100); do
    launcher=$(pgrep -P "$CAGE_PID" -x launcher || true)
    if [ -n "$launcher" ]; then
      xauthority=$(tr '\0' '\n' <"/proc/$launcher/environ" | sed -n 's/^XAUTHORITY=//p')
      display=$(tr '\0' '\n' <"/proc/$launcher/environ" | sed -n 's/^DISPLAY=//p')
      id=$("${as_session_user[@]}" env "DISPLAY=$display" "XAUTHORITY=$xauthority" xwininfo -root -children 2>/dev/null |
        awk '/"z":/ {print $1; exit}')
      if [ -n "$id" ] && "${as_session_user[@]}" env "DISPLAY=$display" "XAUTHORITY=$xauthority" \
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 1280'; then
        sleep 0.3  # and drawn at that size
        "${as_session_user[@]}" env "DISPLAY=$display" "XAUTHORITY=$xauthority" import -window "$id" "$WORK/runtime/window.png"
        cp "$WORK/runtime/window.png" "$1"
        return 0
      fi
    fi
    kill -0 "$CAGE_PID" 2>/dev/null || fail "cage ended: $(cat "$WORK/cage.log" "$LAUNCHER_LOG")"
    sleep 0.1
  done
  fail "the launcher's window did not take cage's size: $(cat "$LAUNCHER_LOG")"
}
