# Sourced by the end-to-end tests: GNOME's compositor (mutter) as a headless
# Wayland display server with one virtual monitor, no X server beside it, on a
# private session bus, and helpers around it.
# shellcheck source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
wayland_session_setup

MUTTER_PID=
DBUS_PID=

stop_session() {
  end_process "$LAUNCHER_PID" KILL
  end_process "$MUTTER_PID"
  end_process "$DBUS_PID"
}

# Starts mutter with one monitor of $1 (1280x1024 by default), exports what a
# Wayland client needs to reach it and leaves no X display named. What mutter
# says lands in MUTTER_LOG.
start_mutter() {
  local size=${1:-1280x1024} runtime=$WORK/runtime
  make_runtime_dir mutter
  # mutter will not start without a session bus.
  "${as_session_user[@]}" "${session_env[@]}" dbus-daemon --session --nofork --print-address=1 \
    --address="unix:path=$runtime/bus" >"$WORK/bus" 2>"$WORK/dbus.log" &
  DBUS_PID=$!
  wait_until 100 test -s "$WORK/bus" || fail "no session bus: $(cat "$WORK/dbus.log")"
  MUTTER_LOG=$WORK/mutter.log
  "${as_session_user[@]}" "${session_env[@]}" "DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")" \
    mutter --wayland --headless --no-x11 --virtual-monitor "$size" --wayland-display=wayland-test \
    >"$MUTTER_LOG" 2>&1 &
  MUTTER_PID=$!
  wait_until 200 mutter_listening || [ -S "$runtime/wayland-test" ] ||
    fail "mutter did not start: $(cat "$MUTTER_LOG")"
  use_wayland_display wayland-test
}

mutter_listening() {
  grep -q "Using Wayland display name" "$MUTTER_LOG" && [ -S "$WORK/runtime/wayland-test" ]
}

# What the launcher said on standard error, without the protocol trace that
# WAYLAND_DEBUG=client adds there (lines starting "[  time]").
launcher_said() {
  grep -v '^\[ *[0-9]*\.[0-9]*\]' "$WORK/launcher.log" || true
}
