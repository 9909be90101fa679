# Sourced by the end-to-end tests: GNOME's compositor (mutter) as a headless
# Wayland display server with one virtual monitor, no X server beside it, on a
# private session bus, and helpers around it.
set -euo pipefail
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0

WORK=$(mktemp -d)
MUTTER_PID=
DBUS_PID=
LAUNCHER_PID=
# The session runs as an ordinary user, as sway does in sway.sh.
MUTTER_USER=${LAUNCHER_TEST_USER:-launcher-test}

cleanup() {
  [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null || true
  [ -n "$MUTTER_PID" ] && kill "$MUTTER_PID" 2>/dev/null || true
  [ -n "$DBUS_PID" ] && kill "$DBUS_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Before a command, where we are root: run it as the session's user, in the
# same process, so that $! is the one to stop (runuser would stay between).
as_session_user=()
[ "$(id -u)" -eq 0 ] &&
  as_session_user=(setpriv --reuid="$MUTTER_USER" --regid="$MUTTER_USER" --init-groups --)

# Starts mutter with one monitor of $1 (1280x1024 by default), exports what a
# Wayland client needs to reach it and leaves no X display named. What mutter
# says lands in MUTTER_LOG.
start_mutter() {
  local size=${1:-1280x1024} runtime=$WORK/runtime
  mkdir -m 700 "$runtime"
  chmod 711 "$WORK"
  if [ "$(id -u)" -eq 0 ]; then
    id "$MUTTER_USER" >/dev/null 2>&1 ||
      fail "no user $MUTTER_USER to run mutter (scripts/setup.sh makes it)"
    chown "$MUTTER_USER:" "$runtime"
  fi
  local -a env=(env -i "PATH=$PATH" "HOME=$runtime" "XDG_RUNTIME_DIR=$runtime")
  # mutter will not start without a session bus.
  "${as_session_user[@]}" "${env[@]}" dbus-daemon --session --nofork --print-address=1 \
    --address="unix:path=$runtime/bus" >"$WORK/bus" 2>"$WORK/dbus.log" &
  DBUS_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/bus" ] && break
    sleep 0.05
  done
  [ -s "$WORK/bus" ] || fail "no session bus: $(cat "$WORK/dbus.log")"
  MUTTER_LOG=$WORK/mutter.log
  "${as_session_user[@]}" "${env[@]}" "DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")" \
    mutter --wayland --headless --no-x11 --virtual-monitor "$size" --wayland-display=wayland-test \
    >"$MUTTER_LOG" 2>&1 &
  MUTTER_PID=$!
  for _ in $(seq 200); do
    grep -q "Using Wayland display name" "$MUTTER_LOG" && [ -S "$runtime/wayland-test" ] && break
    sleep 0.05
  done
  [ -S "$runtime/wayland-test" ] || fail "mutter did not start: $(cat "$MUTTER_LOG")"
  export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test
  unset DISPLAY
}

# What the launcher said on standard error, without the protocol trace that
# WAYLAND_DEBUG=client adds there (lines starting "[  time]").
launcher_said() {
  grep -v '^\[ *[0-9]*\.[0-9]*\]' "$WORK/launcher.log" || true
}
