# Sourced by the display sessions of the end-to-end tests (xvfb.sh, sway.sh,
# mutter_wayland.sh, cage.sh): the work folder, removed at exit once the
# session's own stop_session has ended what it started, and the start-up
# steps the sessions share.
set -euo pipefail

WORK=$(mktemp -d)
LAUNCHER_PID=
# Where fontconfig writes a cache of its own (its system caches stale), it is
# the test's, not the tester's.
export XDG_CACHE_HOME=$WORK/cache

cleanup() {
  stop_session
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Sends signal $2 (TERM by default) to process $1, if there is one.
end_process() {
  [ -n "$1" ] && kill -"${2:-TERM}" "$1" 2>/dev/null || true
}

# Runs the command after $1 until it succeeds, $1 times at most, 50 ms apart.
wait_until() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# --- The Wayland sessions: compositors with no X server beside them.

# Tools from the system only, whatever the caller's PATH holds.
wayland_session_setup() {
  export PATH=/usr/sbin:/usr/bin:/sbin:/bin
  # Under the sanitizers: libwayland-client and what SDL loads for Wayland
  # keep no frame pointers, and the fast unwinder stops inside them, short of
  # the library that made an allocation, by which tests/lsan.supp knows it.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0
  # Compositors run as this ordinary user where we are root (sway refuses
  # root); scripts/setup.sh creates it.
  SESSION_USER=${LAUNCHER_TEST_USER:-launcher-test}
  # Before a command: run it as that user in the same process, so that $! is
  # the one to stop (runuser would stay between).
  as_session_user=()
  [ "$(id -u)" -ne 0 ] ||
    as_session_user=(setpriv --reuid="$SESSION_USER" --regid="$SESSION_USER" --init-groups --)
  # What a compositor starts with: nothing of the test's environment but PATH.
  session_env=(env -i "PATH=$PATH" "HOME=$WORK/runtime" "XDG_RUNTIME_DIR=$WORK/runtime")
  # wlroots' compositors (sway, cage): headless, no input devices, drawn in software.
  wlroots_headless=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
}

# Makes the session's runtime folder $WORK/runtime afresh, private to the
# session's user; $1 names the compositor for a failure.
make_runtime_dir() {
  local runtime=$WORK/runtime
  rm -rf "$runtime"
  mkdir -m 700 "$runtime"
  chmod 711 "$WORK"
  if [ "$(id -u)" -eq 0 ]; then
    id "$SESSION_USER" >/dev/null 2>&1 ||
      fail "no user $SESSION_USER to run $1 (scripts/setup.sh makes it)"
    chown "$SESSION_USER:" "$runtime"
  fi
}

# Prints the name of the Wayland socket in the runtime folder, once there is one.
wayland_socket() {
  find "$WORK/runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' -quit
}

wayland_listening() {
  [ -n "$(wayland_socket)" ]
}

# Exports what a Wayland client needs to reach socket $1 of the runtime
# folder, and leaves no X display named.
use_wayland_display() {
  export XDG_RUNTIME_DIR=$WORK/runtime WAYLAND_DISPLAY=$1
  unset DISPLAY
}
