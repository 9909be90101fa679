#!/usr/bin/env bash
# The launcher under the sway of the chroot ROOT (scripts/setup-distro-chroot.sh
# testing-sway: a wlroots that offers wp_fractional_scale_v1 and
# wp_viewporter, which the build machine's does not), its headless output at
# fractional scales. Everything runs in the chroot: sway as the session's
# user, swaymsg, grim, wtype, and the launcher in a first edition's game
# folder. At each scale the window is the launcher's xdg toplevel, 800x598 on
# the layout; it is drawn at the scale's own pixels (rounded) as the
# screenshot tool draws it there; its protocol log shows the compositor's
# preferred scale and, for the frame last shown, a buffer of those pixels
# brought to 800x598 by the viewport; the arrow over it is drawn at the
# outputs' integer scale, from the pointer's first entry on and after the
# scale changes under it; and Escape ends it with status 0.
# Usage: distro_fractional.sh ROOT ARCHIVE|LAUNCHER SCREENSHOT WL_POINTER
# (as root; a bare launcher gets the repository's music beside it; the
# test's mouse, WL_POINTER, runs on the host as a client of the chroot's sway)
ROOT=$(realpath "$1")
LAUNCHER=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
SCREENSHOT=$(realpath "$3")
WL_POINTER=$(realpath "$4")
ASSETS=$repo/assets  # make_game_folder's music
# shellcheck source=../e2e/session_common.sh
source "$here/../e2e/session_common.sh"
wayland_session_setup
# shellcheck source=../e2e/game.sh
source "$here/../e2e/game.sh"
# shellcheck source=distro_common.sh
source "$here/distro_common.sh"

[ -x "$SCREENSHOT" ] || fail "no screenshot tool at $SCREENSHOT (build the default preset)"

SWAY_PID=
KEYBOARD_PID=
POINTER_PID=
stop_session() {
  end_process "$LAUNCHER_PID"
  end_process "$KEYBOARD_PID"
  end_process "$POINTER_PID"
  end_process "$SWAY_PID"
}

# The command after it, run in the chroot with the session's folder there.
in_chroot=("$repo/scripts/distro-chroot.sh" "$ROOT" --bind "$WORK" --)

# The chroot's sway with one output of 1920x1080 pixels at scale $1; exports
# what its clients need to reach it, and keeps a keyboard in its seat (a
# client binds the keyboard only while the seat has one).
start_sway() {
  local runtime=$WORK/runtime
  stop_sway
  make_runtime_dir sway
  cat >"$runtime/config" <<CONFIG
output HEADLESS-1 mode 1920x1080 position 0 0 scale $1
default_border none
default_floating_border none
focus_follows_mouse no
xwayland disable
CONFIG
  chown --reference="$runtime" "$runtime/config"
  # The chroot need not know the session's user: its ids do.
  "${in_chroot[@]}" setpriv --reuid="$(id -u "$SESSION_USER")" --regid="$(id -g "$SESSION_USER")" \
    --clear-groups -- "${session_env[@]}" "${wlroots_headless[@]}" \
    sway -c "$runtime/config" >"$WORK/sway.log" 2>&1 &
  SWAY_PID=$!
  wait_until 200 sway_listening || fail "$DISTRO sway did not start: $(cat "$WORK/sway.log")"
  SWAYSOCK=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit)
  export SWAYSOCK
  use_wayland_display "$(wayland_socket)"
  start_pointer "$(awk -v s="$1" 'BEGIN { printf "%d %d", 1920 / s, 1080 / s }')"
  "${in_chroot[@]}" wtype -s 86400000 {POINTER_IN}>&- {POINTER_OUT}<&- &
  KEYBOARD_PID=$!
}

# The test's mouse over a layout of $1 (width and height, logical), as
# tests/e2e/sway.sh has it: commands through two FIFOs held open by the test.
start_pointer() {
  local reply
  rm -f "$WORK/pointer.in" "$WORK/pointer.out"
  mkfifo "$WORK/pointer.in" "$WORK/pointer.out"
  # shellcheck disable=SC2086 # two numbers
  "$WL_POINTER" $1 <"$WORK/pointer.in" >"$WORK/pointer.out" 2>"$WORK/pointer.log" &
  POINTER_PID=$!
  exec {POINTER_IN}>"$WORK/pointer.in" {POINTER_OUT}<"$WORK/pointer.out"
  read -r -t 10 reply <&"$POINTER_OUT" || fail "no pointer: $(cat "$WORK/pointer.log")"
  [ "$reply" = ready ] || fail "pointer: $reply $(cat "$WORK/pointer.log")"
}

click_at() {
  local reply
  echo "click $1 $2" >&"$POINTER_IN"
  read -r -t 10 reply <&"$POINTER_OUT" || fail "pointer did not answer: $(cat "$WORK/pointer.log")"
  [ "$reply" = ok ] || fail "pointer: $reply"
}

sway_listening() {
  is_running "$SWAY_PID" && wayland_listening &&
    [ -n "$(find "$WORK/runtime" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit)" ]
}

stop_sway() {
  local pid
  for pid in $KEYBOARD_PID $POINTER_PID $SWAY_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  KEYBOARD_PID=''
  POINTER_PID=''
  SWAY_PID=''
}

# Prints "X Y WIDTH HEIGHT SHELL APP_ID" (logical) of the launcher's window
# once it is shown and focused, waiting up to 10 s.
wait_for_launcher_window() {
  local geometry
  for _ in $(seq 100); do
    # shellcheck disable=SC2016 # jq's program, given to the chroot's shell as $0
    geometry=$("${in_chroot[@]}" sh -c 'swaymsg -t get_tree | jq -r "$0"' \
      'first(.. | objects | select(.app_id? == "launcher" and .visible? == true and .focused? == true)
       | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height) \(.shell) \(.app_id)")' \
      2>/dev/null) || true
    if [ -n "$geometry" ]; then
      echo "$geometry"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The window's pixels as the output shows them, with WIN_X WIN_Y WIN_W WIN_H
# WIN_SHELL WIN_APP set anew (a new scale may move it). grim's own -g would
# resample the output where the window's place falls between pixels (y 61
# at scale 1.5 is pixel 91.5): the whole output is taken, and the window cut
# from it where wlroots puts it, its logical place times the scale, rounded.
capture_window() {
  local x y
  read -r WIN_X WIN_Y WIN_W WIN_H WIN_SHELL WIN_APP < <(wait_for_launcher_window) ||
    fail "$WHAT: the window is gone: $(grep -v '^\[' "$WORK/launcher.log" | tail -n 20)"
  read -r x y < <(awk -v x="$WIN_X" -v y="$WIN_Y" -v s="$SCALE" \
    'function r(v) { return int(v + 0.5) } BEGIN { print r(x * s), r(y * s) }')
  "${in_chroot[@]}" grim "$WORK/output.png"
  convert "$WORK/output.png" -crop "$WANT+$x+$y" +repage "$1"
}

# From the protocol log $1 (WAYLAND_DEBUG=1), one line for each commit of the
# toplevel's surface that showed a buffer: "WIDTHxHEIGHT scale S destination
# DW DH", what the buffer was made with and what the surface was last told.
shown_frames() {
  awk '
    # The toplevel'"'"'s surface: the one its xdg_surface was made for.
    / -> xdg_wm_base#[0-9]+\.get_xdg_surface\(/ {
      if (match($0, /wl_surface#[0-9]+/)) surface = substr($0, RSTART, RLENGTH)
    }
    / -> wl_shm_pool#[0-9]+\.create_buffer\(/ {
      split(substr($0, index($0, "create_buffer(") + 14), a, /[ ,()]+/)
      # new id wl_buffer#N, offset, width, height, stride, format
      size[a[3]] = a[5] "x" a[6]
    }
    surface != "" && index($0, " -> " surface ".attach(") {
      if (match($0, /wl_buffer#[0-9]+/)) attached = substr($0, RSTART, RLENGTH); else attached = ""
    }
    surface != "" && index($0, " -> " surface ".set_buffer_scale(") {
      split($0, a, /[()]/); scale = a[2]
    }
    / -> wp_viewport#[0-9]+\.set_destination\(/ {
      split(substr($0, index($0, "set_destination(") + 16), d, /[ ,)]+/)
      destination = d[1] " " d[2]
    }
    surface != "" && index($0, " -> " surface ".commit()") && attached != "" {
      print size[attached], "scale", (scale == "" ? 1 : scale), "destination", (destination == "" ? "none" : destination)
      attached = ""
    }
  ' "$1"
}

# The arrow's buffer scale as the launcher last set it (on the surface it
# gave wl_pointer.set_cursor), and the outputs' integer scale it was last
# told, from protocol log $1.
cursor_scale() {
  awk '
    / -> wl_pointer#[0-9]+\.set_cursor\(/ {
      if (match($0, /wl_surface#[0-9]+/)) cursor = substr($0, RSTART, RLENGTH)
    }
    cursor != "" && index($0, " -> " cursor ".set_buffer_scale(") { split($0, a, /[()]/); scale = a[2] }
    END { print scale }
  ' "$1"
}
output_scale() {
  awk '/ wl_output#[0-9]+\.scale\(/ { split($0, a, /[()]/); scale = a[2] } END { print scale }' "$1"
}

# The arrow drawn at the outputs' integer scale (wl_output.scale: 2 for 1.5
# and 1.25), which the compositor brings down to the fractional one, not
# brought up from 1; waits up to 5 s for the launcher to set it.
expect_cursor_scale() {
  local want have
  for _ in $(seq 50); do
    want=$(output_scale "$WORK/launcher.log")
    have=$(cursor_scale "$WORK/launcher.log")
    [ -n "$have" ] && [ "$have" = "$want" ] && return 0
    sleep 0.1
  done
  fail "$1: the arrow is drawn at buffer scale ${have:-(none set)}, the outputs' scale is $want: $(grep -E 'wl_output#[0-9]+\.scale|wl_pointer#[0-9]+\.(enter|leave)|set_cursor|wl_surface#[0-9]+\.(enter|set_buffer_scale)' "$WORK/launcher.log" | tail -n 10)"
}

start_launcher() {
  (cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=1 \
    exec "${in_chroot[@]}" ./launcher {POINTER_IN}>&- {POINTER_OUT}<&- 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  wait_for_launcher_window >/dev/null ||
    fail "$WHAT: no window appeared: $(grep -v '^\[' "$WORK/launcher.log" | tail -n 20)"
}

# The window at output scale $1, however it got there: the launcher's own
# xdg toplevel, 800x598 on the layout, showing the screenshot tool's picture
# at $1 (the design size times $1, rounded); the protocol log has the
# compositor's preferred scale, and the frame last shown is a buffer of
# those pixels brought to 800x598 by the viewport's destination (or, at a
# whole scale, by the buffer scale).
expect_window_at() {
  SCALE=$1
  WHAT="$DISTRO sway at scale $SCALE"
  WANT=$(awk -v s="$SCALE" 'function r(x) { return int(x + 0.5) } BEGIN { print r(800 * s) "x" r(598 * s) }')
  local want=$WORK/want-$SCALE.png preferred shown size buffer_scale destination
  if [ ! -e "$want" ]; then
    "$SCREENSHOT" 1 "$want" "$SCALE" || fail "$WHAT: the screenshot tool failed"
    [ "$(identify -format '%wx%h' "$want")" = "$WANT" ] ||
      fail "$WHAT: the screenshot tool draws $(identify -format '%wx%h' "$want"), not $WANT"
  fi
  expect_picture_soon "$want" "$WORK/window-$SCALE.png" "$WHAT: the window" capture_window
  [ "$WIN_SHELL $WIN_APP" = "xdg_shell launcher" ] || fail "$WHAT: the window is $WIN_SHELL, app id $WIN_APP"
  [ "${WIN_W}x$WIN_H" = 800x598 ] || fail "$WHAT: the window is ${WIN_W}x$WIN_H on the layout, not 800x598"
  echo "PASS: $WHAT: the launcher's xdg toplevel (app id launcher) is 800x598 on the layout and drawn at $WANT pixels as the screenshot tool draws it"

  preferred=$(awk -v s="$SCALE" 'BEGIN { print int(s * 120 + 0.5) }')
  grep -Eq "wp_fractional_scale_v1#[0-9]+\.preferred_scale\($preferred\)" "$WORK/launcher.log" ||
    fail "$WHAT: no preferred_scale($preferred) in the protocol log: $(grep -E 'preferred_scale|set_destination' "$WORK/launcher.log" | tail -n 5)"
  shown=$(shown_frames "$WORK/launcher.log")
  read -r size _ buffer_scale _ destination <<<"$(tail -n 1 <<<"$shown")"
  # At a whole scale the buffer scale alone may bring the pixels to 800x598.
  if [ "$size" != "$WANT" ] || { [ "$buffer_scale $destination" != "1 800 598" ] &&
    [ "$destination $size" != "none $((800 * buffer_scale))x$((598 * buffer_scale))" ]; }; then
    fail "$WHAT: the frame last shown is [$(tail -n 1 <<<"$shown")], not $WANT pixels shown at 800x598; all shown: $(paste -sd ';' <<<"$shown")"
  fi
  echo "PASS: $WHAT: told preferred_scale($preferred), the window shows a $WANT buffer at 800x598 (frames shown so far: $(paste -sd ';' <<<"$shown"))"
}

GAME=$WORK/game
case "$LAUNCHER" in
  *.tar.gz) unpack_into_game_folder "$LAUNCHER" "$GAME" ;;
  *) make_game_folder "$GAME" ;;
esac
make_stub "$GAME/dvremar.exe"
chmod -R a+rX "$WORK/game"

# The output's scale as sway starts, and the one it is given while the
# launcher runs (a player changing the display's setting): fractional to
# fractional, and fractional to whole, which the viewport still serves. (1.2
# is KWin's to check, e2e.kwin_scale: wlroots brings a 960x718 buffer to
# 598 x 1.2 = 717.6 pixels, resampled.)
for scales in "1.5 1.25" "1.25 1"; do
  read -r first later <<<"$scales"
  WHAT="$DISTRO sway at scale $first"
  start_sway "$first"
  start_launcher
  expect_window_at "$first"
  # Onto the picture, clear of the commands: the pointer's first entry.
  click_at $((WIN_X + 400)) $((WIN_Y + 300))
  expect_cursor_scale "$WHAT: the pointer in the window"
  echo "PASS: $WHAT: the arrow is drawn at the outputs' integer scale, $(output_scale "$WORK/launcher.log")"
  "${in_chroot[@]}" swaymsg -q output HEADLESS-1 scale "$later" ||
    fail "$DISTRO sway: cannot set the output's scale to $later"
  expect_window_at "$later"
  grep -oE 'wl_pointer#[0-9]+\.(enter|leave)' "$WORK/launcher.log" | tail -n 1 | grep -q 'enter$' ||
    fail "$WHAT: the pointer left the window as the scale changed (the test's place for it is wrong)"
  expect_cursor_scale "$WHAT: the pointer in the window as the scale changed"
  echo "PASS: $WHAT: the arrow under the pointer is drawn anew at the outputs' integer scale, $(output_scale "$WORK/launcher.log")"
  "${in_chroot[@]}" wtype -k Escape
  expect_exit_0 "$WHAT: Escape"
  echo "PASS: $WHAT: Escape ends the launcher with status 0"
  stop_sway
done
