#!/usr/bin/env bash
# The real launcher as a KDE Plasma player sees it (KWin, headless, with
# Plasma's own window decoration, Breeze): one undecorated 800x598 window and
# no title bar above it at the output scales players pick, its picture, its
# box and Play Game at a fractional scale, KWin's close, and KWin killed under
# it. KWin reports the window's frame and surface through a KWin script; its
# screenshots (ScreenShot2, at the output's own pixels) show what it draws.
# Usage: kwin_desktop_test.sh LAUNCHER ASSETS_DIR KWIN_TOUCH SCREENSHOT
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
KWIN_TOUCH=$(realpath "$3")
SCREENSHOT=$(realpath "$4")
# shellcheck source=kwin.sh
source "$(dirname "$0")/kwin.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"
# The labels' places (AT) and the box drawn in the window (find_panel,
# wait_for_panel, wait_for_no_panel), over this file's capture_window.
# shellcheck source=wayland_window.sh
source "$(dirname "$0")/wayland_window.sh"

# The output scales tried: whole, and the fractions KWin offers through
# wp_fractional_scale_v1. The pictures at the fractions, at a place of whole
# pixels, are e2e.kwin_scale's; here the window is where KWin puts it.
SCALES=(1 1.2 1.5 2)

# KWin afresh, its output 1280x1024 (logical) at scale $1 (KWIN_SCALE).
start_kwin_at() {
  stop_kwin
  KWIN_SCALE=$1
  start_kwin 1280 1024 "$1"
  # Its socket comes before its scripting does.
  wait_until 200 kwin_scripting_up || fail "KWin's scripting never came: $(tail -n 5 "$KWIN_LOG")"
}

kwin_scripting_up() {
  "${as_session_user[@]}" gdbus introspect --address "$(head -n1 "$WORK/bus")" --dest org.kde.KWin \
    --object-path /Scripting >/dev/null 2>&1
}

# Starts the launcher in folder $1; with $2 = trace its protocol trace goes
# to launcher.log beside what it says.
run_launcher() {
  local trace=
  [ "${2:-}" = trace ] && trace=client
  (
    # The fingers' FIFOs stay the test's (see start_fingers).
    [ -z "${FINGERS_IN:-}" ] || exec {FINGERS_IN}>&- {FINGERS_OUT}<&-
    cd "$1" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=$trace \
      exec ./launcher 2>"$WORK/launcher.log"
  ) &
  LAUNCHER_PID=$!
}

# Sets WIN_X WIN_Y WIN_W WIN_H to the launcher's window as KWin places it
# (its frame, a decoration included) and SURFACE to "X Y W H" of its
# surface, as a KWin script prints them into KWin's log; waits up to 10 s for
# KWin to show the window.
kwin_window() {
  local start=$EPOCHREALTIME mark line
  while [ "$(elapsed_ms "$start")" -lt 10000 ]; do
    expect_running "the window awaited"
    mark=$(wc -l <"$KWIN_LOG")
    kwin_script where "var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
  var c = all[i];
  if (c.resourceClass != 'launcher') continue;
  var f = c.geometry, s = c.bufferGeometry;
  print('launcher-window ' + [f.x, f.y, f.width, f.height, s.x, s.y, s.width, s.height].join(' '));
}"
    for _ in $(seq 20); do
      line=$(tail -n +$((mark + 1)) "$KWIN_LOG" | grep -m1 -o 'launcher-window [-0-9 ]*') && break
      sleep 0.05
    done
    if [ -n "$line" ]; then
      read -r _ WIN_X WIN_Y WIN_W WIN_H s_x s_y s_w s_h <<<"$line"
      SURFACE="$s_x $s_y $s_w $s_h"
      return 0
    fi
    sleep 0.1
  done
  fail "KWin never showed the launcher's window: $(launcher_said)"
}

capture_window() {
  capture_area "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$1"
}

# The decoration the launcher asked for, from its trace: "offered MODE"
# where KWin offers zxdg_decoration_manager_v1 (MODE its toplevel
# decoration's last set_mode: 1 client side, 2 server side; "none" if it
# set none), else "not offered".
decoration_asked() {
  awk '
    /wl_registry@[0-9]+\.global\([0-9]+, "zxdg_decoration_manager_v1"/ { offered = 1 }
    / -> zxdg_decoration_manager_v1@[0-9]+\.get_toplevel_decoration\(/ && mode == "" { mode = "none" }
    / -> zxdg_toplevel_decoration_v1@[0-9]+\.set_mode\(/ { mode = $0; sub(/.*set_mode\(/, "", mode); sub(/\).*/, "", mode) }
    END { print offered ? "offered " (mode == "" ? "none" : mode) : "not offered" }' "$WORK/launcher.log"
}

# Design pixels to logical ones at the scale KWin runs at: $1 / scale, whole.
logical() {
  awk -v v="$1" -v s="$KWIN_SCALE" 'BEGIN { printf "%d", v / s + 0.5 }'
}

GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvremar.exe"

# --- At each scale: one 800x598 window where KWin puts it, no title bar.
"$SCREENSHOT" 1 "$WORK/edition1.png"
"$SCREENSHOT" 1 "$WORK/edition1@1.2.png" 1.2
for scale in "${SCALES[@]}"; do
  start_kwin_at "$scale"
  run_launcher "$GAME" trace
  kwin_window
  [ "$WIN_W"x"$WIN_H" = 800x598 ] && [ "$SURFACE" = "$WIN_X $WIN_Y 800 598" ] ||
    fail "scale $scale: KWin's frame is ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y, its surface $SURFACE: not one 800x598 window"
  [ "$(decoration_asked)" = "offered 1" ] ||
    fail "scale $scale: zxdg_decoration_manager_v1 and the decoration asked: $(decoration_asked)"
  # Where Breeze puts a title bar: the bare desktop, one colour.
  capture_area "$WIN_X" $((WIN_Y - 40)) 800 40 "$WORK/above.png"
  colours=$(identify -format %k "$WORK/above.png")
  [ "$colours" = 1 ] || fail "scale $scale: the 40 rows above the window show $colours colours (a title bar?)"
  if [ "$scale" = 1 ]; then
    expect_picture_soon "$WORK/edition1.png" "$WORK/shot.png" "scale 1" capture_window
  fi
  said=$(launcher_said)
  [ -z "$said" ] || fail "scale $scale: the launcher said at start: $said"
  echo "PASS: at scale $scale KWin shows one 800x598 window, client-side decoration asked, no title bar$([ "$scale" = 1 ] && echo ", drawn")"
  end_process "$LAUNCHER_PID"
  wait "$LAUNCHER_PID" 2>/dev/null || true
  LAUNCHER_PID=
done

# --- The box and Play Game at a fractional scale, clicked in logical
# coordinates: where the box shows is where it answers. The window moved to
# 100,100, whole pixels at 1.2 (where KWin puts it, at 240,213, its picture
# is resampled to fractions of a pixel).
start_kwin_at 1.2
start_fingers
: >"$RECORD"
run_launcher "$GAME"
kwin_window
kwin_script place "var all = workspace.clientList();
for (var i = 0; i < all.length; i++)
  if (all[i].resourceClass == 'launcher')
    all[i].frameGeometry = {x: 100, y: 100, width: 800, height: 598};"
kwin_window
[ "$WIN_X $WIN_Y" = "100 100" ] || fail "KWin did not move the window to 100,100: $WIN_X,$WIN_Y"
expect_picture_soon "$WORK/edition1@1.2.png" "$WORK/before-box.png" "before the box" capture_window
read -r x y <<<"${AT[configure]}"
fingers click $((WIN_X + x)) $((WIN_Y + y))
wait_for_panel "$WORK/box.png" || fail "Configure Game without dvconfig.exe: no box; $(launcher_said)"
read -r BOX_X BOX_Y BOX_W BOX_H < <(find_panel "$WORK/box.png")
read -r PIC_W PIC_H < <(identify -format '%w %h\n' "$WORK/box.png")
[ $((2 * BOX_X + BOX_W - PIC_W)) -le 2 ] && [ $((2 * BOX_X + BOX_W - PIC_W)) -ge -2 ] &&
  [ $((2 * BOX_Y + BOX_H - PIC_H)) -le 2 ] && [ $((2 * BOX_Y + BOX_H - PIC_H)) -ge -2 ] ||
  fail "the box ($BOX_W x $BOX_H at $BOX_X,$BOX_Y of $PIC_W x $PIC_H) is not centred on the window"
echo "PASS: Configure Game without dvconfig.exe shows the box in the window, centred, at scale 1.2"
# OK sits centred at the box's foot, 24 design pixels up.
fingers click $((WIN_X + $(logical $((BOX_X + BOX_W / 2))))) $((WIN_Y + $(logical $((BOX_Y + BOX_H))) - 24))
wait_for_no_panel || fail "OK did not close the box"
expect_picture_soon "$WORK/edition1@1.2.png" "$WORK/after-box.png" "after the box" capture_window
wait_stubs_done
expect_record "" "the box"
read -r x y <<<"${AT[play]}"
fingers click $((WIN_X + x)) $((WIN_Y + y))
wait_for_records 1 "Play Game"
expect_record "dvremar.exe 0" "Play Game"
expect_exit_0 "Play Game"
echo "PASS: OK closes the box, the window is whole again, and Play Game starts dvremar.exe, status 0"

# --- KWin's close (its window menu, the task bar's, Alt+F4): status 0.
run_launcher "$GAME"
kwin_window
kwin_script close "var all = workspace.clientList();
for (var i = 0; i < all.length; i++)
  if (all[i].resourceClass == 'launcher') all[i].closeWindow();"
expect_exit_0 "KWin's close"
echo "PASS: KWin's close ends the launcher with status 0"

# --- KWin killed under the launcher: a lost display, status 1, one line.
run_launcher "$GAME"
kwin_window
stop_fingers
kill -KILL "$KWIN_PID"
wait "$KWIN_PID" 2>/dev/null || true
KWIN_PID=
for _ in $(seq 500); do
  is_running "$LAUNCHER_PID" || break
  sleep 0.02
done
is_running "$LAUNCHER_PID" && fail "the launcher still runs 10 s after KWin went"
rc=0
wait "$LAUNCHER_PID" || rc=$?
LAUNCHER_PID=
[ "$rc" -eq 1 ] || fail "without KWin the launcher ended with status $rc: $(cat "$WORK/launcher.log")"
[ "$(grep -c . "$WORK/launcher.log")" -eq 1 ] && grep -q "^launcher: .*display" "$WORK/launcher.log" ||
  fail "without KWin the launcher said: [$(cat "$WORK/launcher.log")]"
echo "PASS: without KWin the launcher ends with status 1 and says why in one line"
