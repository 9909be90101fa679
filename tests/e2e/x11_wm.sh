# Sourced by the end-to-end tests after xvfb.sh: a window manager on the
# private X server (xfwm4, openbox, i3, or GNOME's mutter on X11), each on a
# session bus of its own, and helpers for windows it may have framed.
WM_PID=
WM_BUS_PID=

stop_wm() {
  local pid
  for pid in $WM_PID $WM_BUS_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  WM_PID= WM_BUS_PID=
  # Not every window manager takes its mark off the screen as it goes; the
  # next one is known to have started by setting it again.
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
}
trap 'stop_wm; cleanup' EXIT

# Starts window manager $1 (none, xfwm4, openbox, i3 or mutter) on $DISPLAY and
# waits until it manages the screen. What it says lands in $WORK/wm.log.
start_wm() {
  stop_wm
  [ "$1" = none ] && return 0
  rm -f "$WORK/wm-bus"
  # Settings daemons and the session manager are looked for on the session
  # bus: a private one that has none keeps the desktop's own out of the test.
  dbus-daemon --session --nofork --print-address=1 >"$WORK/wm-bus" 2>"$WORK/wm-bus.log" &
  WM_BUS_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/wm-bus" ] && break
    sleep 0.05
  done
  [ -s "$WORK/wm-bus" ] || fail "no session bus: $(cat "$WORK/wm-bus.log")"
  local -a command
  case $1 in
    xfwm4) command=(xfwm4 --compositor=off) ;;
    openbox) command=(openbox --config-file /dev/null) ;;
    mutter) command=(mutter --x11 --replace --sm-disable) ;;
    # Click to focus, as the players who move the focus by clicking have it.
    i3)
      printf 'focus_follows_mouse no\n' >"$WORK/i3.config"
      command=(i3 -c "$WORK/i3.config") ;;
    *) fail "no window manager $1" ;;
  esac
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/wm-bus") HOME=$WORK XDG_CONFIG_HOME=$WORK/config \
    "${command[@]}" >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    is_running "$WM_PID" || break
    sleep 0.05
  done
  fail "$1 did not start: $(cat "$WORK/wm.log")"
}

# Prints the id of the shown window titled $1, framed or not, waiting up to 10 s.
wait_for_client() {
  local id
  for _ in $(seq 200); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1; exit}')
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# "X Y WIDTH HEIGHT" of window $1 on the screen, without its frame.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, w, h}'
}
