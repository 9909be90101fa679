# Sourced by the end-to-end tests: the launcher as the one program of a kiosk
# compositor (cage, headless, its output wlroots' default 1280x720), and
# helpers around it.
set -euo pipefail
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0

WORK=$(mktemp -d)
CAGE_PID=
LAUNCHER_PID=
# cage, like sway, runs as an ordinary user, and the launcher with it.
CAGE_USER=${LAUNCHER_TEST_USER:-launcher-test}
# Run as that user in this process, so that $! is cage itself.
as_cage_user=()
[ "$(id -u)" -eq 0 ] && as_cage_user=(setpriv --reuid="$CAGE_USER" --regid="$CAGE_USER" --init-groups --)

cleanup() {
  local program
  if [ -n "$CAGE_PID" ]; then
    # cage ends with its program, and then reaps its Xwayland too.
    program=$(ps -o pid= --ppid "$CAGE_PID" | head -n1)
    [ -n "$program" ] && kill "$program" 2>/dev/null
    for _ in $(seq 100); do
      kill -0 "$CAGE_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$CAGE_PID" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts cage with the launcher of game folder $1 as its program, and exports
# what grim needs to reach it. The launcher's standard error lands in
# LAUNCHER_LOG.
start_cage_with_launcher() {
  local runtime=$WORK/runtime socket
  mkdir -m 700 "$runtime"
  chmod 711 "$WORK"
  chmod -R a+rX "$1"
  if [ "$(id -u)" -eq 0 ]; then
    id "$CAGE_USER" >/dev/null 2>&1 || fail "no user $CAGE_USER to run cage (scripts/setup.sh makes it)"
    chown "$CAGE_USER:" "$runtime"
  fi
  LAUNCHER_LOG=$runtime/launcher.log
  # -d: the launcher draws no decorations, and no compositor should.
  "${as_cage_user[@]}" env -i "PATH=$PATH" "HOME=$runtime" "XDG_RUNTIME_DIR=$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman SDL_AUDIODRIVER=dummy \
    cage -d -- sh -c 'cd "$1" && exec ./launcher 2>"$2"' sh "$1" "$LAUNCHER_LOG" \
    >"$WORK/cage.log" 2>&1 &
  CAGE_PID=$!
  for _ in $(seq 200); do
    socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' -quit)
    [ -n "$socket" ] && break
    sleep 0.05
  done
  [ -n "$socket" ] || fail "cage did not start: $(cat "$WORK/cage.log")"
  export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket
  unset DISPLAY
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
# X server (SDL prefers X11 where both are offered, and cage offers Xwayland),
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
      id=$("${as_cage_user[@]}" env "DISPLAY=$display" "XAUTHORITY=$xauthority" xwininfo -root -children 2>/dev/null |
        awk '/"z":/ {print $1; exit}')
      if [ -n "$id" ] && "${as_cage_user[@]}" env "DISPLAY=$display" "XAUTHORITY=$xauthority" \
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 1280'; then
        sleep 0.3  # and drawn at that size
        "${as_cage_user[@]}" env "DISPLAY=$display" "XAUTHORITY=$xauthority" import -window "$id" "$WORK/runtime/window.png"
        cp "$WORK/runtime/window.png" "$1"
        return 0
      fi
    fi
    kill -0 "$CAGE_PID" 2>/dev/null || fail "cage ended: $(cat "$WORK/cage.log" "$LAUNCHER_LOG")"
    sleep 0.1
  done
  fail "the launcher's window did not take cage's size: $(cat "$LAUNCHER_LOG")"
}
