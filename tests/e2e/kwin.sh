# Sourced by the end-to-end tests: KDE's compositor (kwin_wayland) with one
# virtual output, no X server beside it, on a private session bus, the test's
# fingers, mouse and keyboard in it (kwin_touch, through KWin's fake input),
# and helpers around them. Needs KWIN_TOUCH, the path of kwin_touch.
# shellcheck source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
wayland_session_setup

KWIN_PID=
DBUS_PID=
FINGERS_PID=

stop_session() {
  end_process "$LAUNCHER_PID" KILL
  end_process "$FINGERS_PID"
  end_process "$KWIN_PID"
  end_process "$DBUS_PID"
}

# Starts KWin with one output of $1 x $2 (1280x1024 by default) logical
# pixels at scale $3 (kwin_wayland's --scale; 1 by default), exports
# what a Wayland client needs to reach it and leaves no X display named.
# What KWin says lands in KWIN_LOG. The fingers are not started: see
# start_fingers.
start_kwin() {
  local width=${1:-1280} height=${2:-1024} scale=${3:-1} runtime=$WORK/runtime
  make_runtime_dir kwin
  # Debian installs kwin_wayland with the file capability cap_sys_resource,
  # which a container's bounding set may lack: exec then fails. A copy has no
  # capability; KWin only wanted it to raise its own limits.
  cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
  # KWin grants fake input only to a client whose executable it can read
  # (/proc/PID/exe): the fingers run as its user, from a copy it can reach.
  chmod 755 "$WORK/kwin_wayland"
  if [ -n "${KWIN_TOUCH:-}" ]; then
    cp "$KWIN_TOUCH" "$WORK/kwin_touch"
    chmod 755 "$WORK/kwin_touch"
  fi
  # KWin will not start without a session bus.
  "${as_session_user[@]}" "${session_env[@]}" dbus-daemon --session --nofork --print-address=1 \
    --address="unix:path=$runtime/bus" >"$WORK/bus" 2>"$WORK/dbus.log" &
  DBUS_PID=$!
  wait_until 100 test -s "$WORK/bus" || fail "no session bus: $(cat "$WORK/dbus.log")"
  KWIN_LOG=$WORK/kwin.log
  # No permission checks: fake input and screenshots are granted without a
  # desktop file naming them.
  "${as_session_user[@]}" "${session_env[@]}" "DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")" \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$WORK/kwin_wayland" --virtual --width "$width" \
    --height "$height" --scale "$scale" --socket wayland-kwin --no-lockscreen \
    --no-global-shortcuts --no-kactivities >"$KWIN_LOG" 2>&1 &
  KWIN_PID=$!
  wait_until 200 test -S "$runtime/wayland-kwin" || fail "KWin did not start: $(cat "$KWIN_LOG")"
  use_wayland_display wayland-kwin
}

# KWin, its fingers and its bus stopped, for another start_kwin.
stop_kwin() {
  [ -z "$FINGERS_PID" ] || stop_fingers
  local pid
  for pid in $KWIN_PID $DBUS_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  KWIN_PID= DBUS_PID=
}

# The test's fingers, mouse and keyboard: one fake-input device, which KWin
# adds to the seat (with touch) once kwin_touch has connected. Commands go
# through two FIFOs held open by the test: programs it starts get FINGERS_IN
# and FINGERS_OUT closed, or kwin_touch would never see the end of its input.
start_fingers() {
  rm -f "$WORK/fingers.in" "$WORK/fingers.out"
  mkfifo "$WORK/fingers.in" "$WORK/fingers.out"
  "${as_session_user[@]}" env -i "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" \
    "$WORK/kwin_touch" <"$WORK/fingers.in" >"$WORK/fingers.out" 2>"$WORK/fingers.log" &
  FINGERS_PID=$!
  exec {FINGERS_IN}>"$WORK/fingers.in" {FINGERS_OUT}<"$WORK/fingers.out"
  local reply
  read -r -t 10 reply <&"$FINGERS_OUT" || fail "no fingers: $(cat "$WORK/fingers.log")"
  [ "$reply" = ready ] || fail "fingers: $reply $(cat "$WORK/fingers.log")"
}

stop_fingers() {
  exec {FINGERS_IN}>&- {FINGERS_OUT}<&-
  end_process "$FINGERS_PID"
  wait "$FINGERS_PID" 2>/dev/null || true
  FINGERS_PID=
}

# Has kwin_touch carry out command line "$*" (see kwin_touch.cpp) and waits
# for KWin to have taken it.
fingers() {
  local reply
  echo "$*" >&"$FINGERS_IN"
  read -r -t 10 reply <&"$FINGERS_OUT" || fail "fingers did not answer: $(cat "$WORK/fingers.log")"
  [ "$reply" = ok ] || fail "fingers: $reply"
}

# Writes what KWin shows of logical area X Y WIDTH HEIGHT ($1..$4) into PNG
# $5 at the output's own pixels (ScreenShot2's native-resolution: the
# launcher's buffer as it reached the screen), through KWin's ScreenShot2 on
# the session bus: the pixels come down a pipe as the call's last argument,
# premultiplied ARGB in memory order (format 6, QImage's; opaque here).
capture_area() {
  local fifo=$WORK/capture.fifo raw=$WORK/capture.raw reader reply w h
  rm -f "$fifo"
  mkfifo "$fifo"
  cat "$fifo" >"$raw" &
  reader=$!
  reply=$("${as_session_user[@]}" gdbus call --address "$(head -n1 "$WORK/bus")" \
    --dest org.kde.KWin --object-path /org/kde/KWin/ScreenShot2 \
    --method org.kde.KWin.ScreenShot2.CaptureArea "$1" "$2" "$3" "$4" \
    "{'native-resolution': <true>}" '@h 3' 3>"$fifo") || reply=
  wait "$reader"
  w=$(sed -n "s/.*'width': <uint32 \([0-9]*\)>.*/\1/p" <<<"$reply")
  h=$(sed -n "s/.*'height': <uint32 \([0-9]*\)>.*/\1/p" <<<"$reply")
  [ -n "$w" ] && [ -n "$h" ] && [[ "$reply" == *"'format': <uint32 6>"* ]] ||
    fail "KWin's screenshot of $3x$4 at $1,$2: [$reply] $(tail -n 5 "$KWIN_LOG")"
  convert -size "${w}x$h" -depth 8 "bgra:$raw" -alpha off "$5"
}

# Runs the KWin script (JavaScript) $2 once, as plugin $1: loaded from a file
# KWin's user can read, started, and unloaded.
kwin_script() {
  local bus
  bus=$(head -n1 "$WORK/bus")
  echo "$2" >"$WORK/$1.js"
  chmod 644 "$WORK/$1.js"
  for call in "loadScript $WORK/$1.js $1" start "unloadScript $1"; do
    # shellcheck disable=SC2086 # the method and its arguments
    "${as_session_user[@]}" gdbus call --address "$bus" --dest org.kde.KWin --object-path /Scripting \
      --method org.kde.kwin.Scripting.$call >/dev/null || fail "KWin's script $1: $call"
  done
}

# The evdev codes of the keys the tests press (linux/input-event-codes.h).
declare -A KEY_CODE=([Escape]=1 [Tab]=15 [Return]=28 [space]=57 [Down]=108)

# What the launcher said on standard error, without the protocol trace that
# WAYLAND_DEBUG=client adds there (lines starting "[  time]").
launcher_said() {
  grep -v '^\[ *[0-9]*\.[0-9]*\]' "$WORK/launcher.log" || true
}
