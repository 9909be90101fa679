#!/usr/bin/env bash
# The real launcher, started from a game folder under Xvfb, shows its window.
# Usage: window_test.sh LAUNCHER ASSETS_DIR
LAUNCHER=$1
ASSETS=$2
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

start_xvfb
make_game_folder "$WORK/game" dvremar.exe
cd "$WORK/game"
SDL_AUDIODRIVER=dummy ./launcher 2>"$WORK/launcher.log" &
LAUNCHER_PID=$!

id=$(wait_for_window) || fail "no window appeared: $(cat "$WORK/launcher.log")"
size=$(window_size "$id")
[ "$size" = "800x598" ] || fail "window is $size, not 800x598"
kill -0 "$LAUNCHER_PID" || fail "launcher exited"
echo "PASS: window $id is $size"

# As a window manager reads it: named, typed, of a fixed size, undecorated,
# placed by the window manager (no position of its own asked for; with none,
# at the server's default, 0,0), closed through WM_DELETE_WINDOW, with its
# icon; its process named.
# The icon comes last, with SDL.
for _ in $(seq 40); do
  props=$(xprop -id "$id")
  grep -q '^_NET_WM_ICON' <<<"$props" && break
  sleep 0.05
done
expect_property() {
  grep -qE "$1" <<<"$props" || fail "the window has no $1: $props"
}
expect_property '^_NET_WM_NAME\(UTF8_STRING\) = "z"$'
expect_property '^WM_CLASS\(STRING\) = "launcher", "launcher"$'
expect_property "^_NET_WM_PID\\(CARDINAL\\) = $LAUNCHER_PID\$"
expect_property '^_NET_WM_WINDOW_TYPE\(ATOM\) = _NET_WM_WINDOW_TYPE_NORMAL$'
expect_property '^WM_PROTOCOLS\(ATOM\): protocols .*WM_DELETE_WINDOW'
expect_property 'program specified minimum size: 800 by 598'
expect_property 'program specified maximum size: 800 by 598'
expect_property '^_NET_WM_ICON\(CARDINAL\) = '
expect_property '^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0, 0x0, 0x0$'
grep -qiE 'specified location' <<<"$props" && fail "the window asks for a position of its own: $props"
read -r x y < <(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
[ "$x $y" = "0 0" ] || fail "with no window manager the window is at $x,$y, not the server's default 0,0"
echo "PASS: the window's name, class, process, type, size hints, no decorations, close protocol and icon; placed at 0,0 by default"

# Without a display the launcher says so in one line and fails.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./launcher 2>&1)
rc=$?
set -e
[ "$rc" -ne 0 ] || fail "launcher without a display exited 0"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line, got: $out"
printf '%s\n' "$out" | grep -qi 'display' || fail "error does not mention the display: $out"
echo "PASS: without a display: $out"

# A display named that cannot be reached: the message names it, not a
# missing variable.
mkdir -m 700 "$WORK/runtime"
# An X display no server holds: no socket in /tmp/.X11-unix, none in the
# abstract namespace, no lock (:99, say, is xvfb-run's own default).
nowhere=4242
while [ -e "/tmp/.X11-unix/X$nowhere" ] || [ -e "/tmp/.X$nowhere-lock" ] ||
  grep -q "@/tmp/.X11-unix/X$nowhere\$" /proc/net/unix; do
  nowhere=$((nowhere + 1))
done
for named in "WAYLAND_DISPLAY=wayland-nowhere" "DISPLAY=:$nowhere.0"; do
  set +e
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK/runtime" "$named" \
    ./launcher 2>&1)
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "with $named unreachable the launcher exited $rc: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "with $named: expected one line, got: $out"
  printf '%s\n' "$out" | grep -qF "$named" || fail "with $named the error does not name it: $out"
  echo "PASS: with $named unreachable: $out"
done

# A Wayland display named that no compositor holds, beside a reachable X
# display (a terminal kept from an earlier Wayland session): the X11 window.
kill "$LAUNCHER_PID"
wait "$LAUNCHER_PID" || true
for _ in $(seq 100); do
  xwininfo -root -children | grep -qF '"z":' || break
  sleep 0.05
done
(SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY=wayland-nowhere XDG_RUNTIME_DIR="$WORK/runtime" \
  exec ./launcher 2>"$WORK/stale.log") &
LAUNCHER_PID=$!
wait_for_window z >/dev/null || fail "with a stale WAYLAND_DISPLAY no X11 window: $(cat "$WORK/stale.log")"
[ -s "$WORK/stale.log" ] && fail "with a stale WAYLAND_DISPLAY the launcher said: $(cat "$WORK/stale.log")"
echo "PASS: with WAYLAND_DISPLAY unreachable and DISPLAY reachable, the window shows on X11"
