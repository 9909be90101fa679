#!/usr/bin/env bash
# The real launcher under KDE's compositor (KWin, headless Wayland): the
# window KWin gives it, as KWin shows it, and the input table
# (input_table.sh) through KWin's fake input: the pointer, the keys, and
# touch, which KWin does not turn into a pointer for Wayland clients. KWin
# has no window list to ask, so the window is found and measured with the
# pointer: where it enters and leaves the surface, as the launcher's own
# protocol trace tells; its box is seen in KWin's screenshots.
# Usage: kwin_test.sh LAUNCHER ASSETS_DIR KWIN_TOUCH SCREENSHOT
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
KWIN_TOUCH=$(realpath "$3")
SCREENSHOT=$(realpath "$4")
# shellcheck source=kwin.sh
source "$(dirname "$0")/kwin.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"
# shellcheck source=input_table.sh
source "$(dirname "$0")/input_table.sh"

# The labels' places (AT) and the box drawn in the window (find_panel,
# wait_for_panel, wait_for_no_panel), over this capture_window.
# shellcheck source=wayland_window.sh
source "$(dirname "$0")/wayland_window.sh"
capture_window() {
  capture_area "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$1"
}
OUTPUT_W=1280 OUTPUT_H=1024

# The newest pointer event of the launcher's trace after line $1: "enter X
# Y", "motion X Y" (surface coordinates, whole) or "leave"; nothing yet.
pointer_seen() {
  tail -n +$(($1 + 1)) "$WORK/launcher.log" | awk '
    /wl_pointer@[0-9]+\.(enter|motion)\(/ {
      n = split($0, a, ", "); x = a[n - 1]; y = a[n]; sub(/\).*/, "", y)
      sub(/.*[( ]/, "", x); seen = (/\.enter\(/ ? "enter " : "motion ") int(x) " " int(y)
    }
    /wl_pointer@[0-9]+\.leave\(/ { seen = "leave" }
    END { print seen }'
}

# Moves the pointer to X Y of the output and prints what the launcher saw of
# it: "X Y" on its surface, or "leave"; fails where it saw nothing in 2 s.
# What it saw is taken once its trace has stopped changing for 100 ms: the
# launcher may still be reading an earlier move.
pointer_at() {
  local mark seen last="" same=0
  mark=$(wc -l <"$WORK/launcher.log")
  fingers move "$1" "$2"
  for _ in $(seq 40); do
    sleep 0.05
    seen=$(pointer_seen "$mark")
    if [ -n "$seen" ] && [ "$seen" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -lt 2 ] && continue
      [ "$seen" = leave ] && echo leave || echo "${seen#* }"
      return 0
    fi
    same=0 last=$seen
  done
  return 1
}

# Starts the launcher in folder $1, its protocol trace and what it says in
# launcher.log.
run_launcher() {
  (cd "$1" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client \
    exec ./launcher {FINGERS_IN}>&- {FINGERS_OUT}<&- 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
}

# Sets WIN_X WIN_Y to the window's place on the output, once it shows (KWin
# sends the pointer into it), and WIN_W WIN_H to its size as KWin takes
# input on it, when that is 800x598 (else empty). Where the window is not
# over the output's middle no pointer finds it.
find_window() {
  local x=$((OUTPUT_W / 2)) y=$((OUTPUT_H / 2)) at="" tries=0
  WIN_W="" WIN_H=""
  while [ -z "$WIN_W" ] && [ "$tries" -lt 3 ]; do
    tries=$((tries + 1))
    for _ in $(seq 50); do
      expect_running "start"
      # Another spot first, so that the pointer moves wherever it was.
      pointer_at $((x - 10)) $((y - 10)) >/dev/null && at=$(pointer_at "$x" "$y") &&
        [ "$at" != leave ] && break
      at=
    done
    [ -n "$at" ] || fail "no window under the pointer: $(launcher_said)"
    read -r WIN_X WIN_Y <<<"$((x - ${at% *})) $((y - ${at#* }))"
    # Its last row and column are the window's; one further is not.
    [ "$(pointer_at $((WIN_X + 799)) $((WIN_Y + 597)))" = "799 597" ] &&
      [ "$(pointer_at $((WIN_X + 800)) $((WIN_Y + 300)))" = leave ] &&
      [ "$(pointer_at $((WIN_X + 300)) $((WIN_Y + 597)))" = "300 597" ] &&
      [ "$(pointer_at $((WIN_X + 300)) $((WIN_Y + 598)))" = leave ] &&
      WIN_W=800 WIN_H=598
  done
}

# Global coordinates of label $1.
label_at() {
  local x y
  read -r x y <<<"${AT[$1]}"
  echo $((WIN_X + x)) $((WIN_Y + y))
}

# The tests' pads live in one process.
INPUT_CANNOT="pad"
drive_start() {
  run_launcher "$1"
  find_window
}
drive_click() {
  if [ "$1" = ok ]; then
    local x y w h
    capture_window "$WORK/ok.png"
    read -r x y w h < <(find_panel "$WORK/ok.png") || fail "no box to click OK on"
    # OK sits centred at the box's foot.
    fingers click $((WIN_X + x + w / 2)) $((WIN_Y + y + h - 24))
  else
    fingers click "$(label_at "$1")"
  fi
}
drive_press() {
  fingers press "$(label_at "$1")"
}
drive_release() {
  fingers release "$(label_at "$1")"
}
drive_key() {
  fingers key "${KEY_CODE[$1]}"
}
drive_down() {
  fingers keydown "${KEY_CODE[$1]}"
}
drive_up() {
  fingers keyup "${KEY_CODE[$1]}"
}
drive_tap() {
  fingers tap "$(label_at "$1")" "${2:-50}"
}
drive_cancel_touch() {
  fingers cancel "$(label_at "$1")"
}
drive_box() {
  wait_for_panel "$WORK/box.png" || fail "no box; $(launcher_said)"
}
drive_no_box() {
  wait_for_no_panel || fail "the box is still there"
}
# Whether the launcher's trace has its keyboard's $2 (enter, leave) after line $1.
keyboard_had() {
  tail -n +$(($1 + 1)) "$WORK/launcher.log" | grep -q "wl_keyboard@[0-9]*\.$2("
}
# The keyboard's focus taken from the window by minimising it, or given back,
# by KWin script $1 doing $2 to the launcher's window; done once the launcher
# has read its keyboard's $3.
focus_script() {
  local mark
  mark=$(wc -l <"$WORK/launcher.log")
  kwin_script "$1" "var all = workspace.clientList();
for (var i = 0; i < all.length; i++)
  if (all[i].resourceClass == 'launcher') { $2 }"
  wait_until 200 keyboard_had "$mark" "$3" || fail "$1: the launcher's keyboard had no $3"
}
drive_focus_away() {
  focus_script focus_away "all[i].minimized = true;" leave
}
drive_focus_back() {
  focus_script focus_back "all[i].minimized = false; workspace.activeClient = all[i];" enter
}
drive_end() {
  fingers key "${KEY_CODE[Escape]}"
  expect_exit_0 "Escape to end"
}

start_kwin "$OUTPUT_W" "$OUTPUT_H"
start_fingers
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvremar.exe"
make_stub "$GAME/dvupdate.exe"

drive_start "$GAME"
[ -n "$WIN_W" ] || fail "the window KWin takes input on at $WIN_X,$WIN_Y is not 800x598"
[ "$WIN_X" -ge 0 ] && [ $((WIN_X + WIN_W)) -le "$OUTPUT_W" ] && [ "$WIN_Y" -ge 0 ] &&
  [ $((WIN_Y + WIN_H)) -le "$OUTPUT_H" ] || fail "the window at $WIN_X,$WIN_Y is off the output"
"$SCREENSHOT" 1 "$WORK/edition1.png"
expect_picture_soon "$WORK/edition1.png" "$WORK/shot1.png" "first edition" capture_window
echo "PASS: KWin shows the window at 800x598 ($WIN_X,$WIN_Y), drawn"
said=$(launcher_said)
[ -z "$said" ] || fail "the launcher said at start: $said"
echo "PASS: the launcher says nothing on standard error at start"
drive_end
echo "PASS: Escape ends the launcher"

# KWin adds touch to the seat only once a fake-input client connects: a
# launcher that was there before it must take the touch screen then.
stop_fingers
: >"$RECORD"
run_launcher "$GAME"
wait_until 200 grep -q 'xdg_toplevel@[0-9]*\.configure(' "$WORK/launcher.log" ||
  fail "the launcher was never configured: $(launcher_said)"
grep -q 'wl_seat@[0-9]*\.capabilities([0-3])' "$WORK/launcher.log" ||
  fail "the seat offered touch before the fingers came: $(grep 'capabilities' "$WORK/launcher.log")"
start_fingers
find_window
drive_tap play
wait_for_records 1 "a tap once the touch screen came"
expect_record "dvremar.exe 0" "a tap once the touch screen came"
expect_exit_0 "a tap once the touch screen came"
echo "PASS: a tap on Play Game starts the game where the seat gains touch after the window"

INPUT_ROWS+=("Escape|key Escape|-|ends")
run_input_table "$GAME"
