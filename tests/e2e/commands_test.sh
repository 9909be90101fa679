#!/usr/bin/env bash
# The real launcher's four commands, clicked under Xvfb in throw-away game
# folders with stub programs that only leave a line in a record file.
# Usage: commands_test.sh LAUNCHER ASSETS_DIR
set -euo pipefail

# Absolute, since the launchers run from game folders of their own.
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"

RECORD=$WORK/record
: >"$RECORD"

# Label centres in the client area; Label2 and Label4 are clicked clear of
# where the rectangles overlap.
declare -A AT=(
  [play]="100 452"
  [configure]="100 477"
  [update]="100 500"
  [exit]="96 520"
  [caption]="44 590"
)

# A stub program: one line "NAME ARGC" in the record, then it is done.
make_stub() {
  cat >"$1" <<EOF
#!/bin/sh
echo "\$(basename "\$0") \$#" >>"$RECORD"
EOF
  chmod +x "$1"
}

# Running, that is: neither gone nor a zombie waiting for us to collect it.
is_running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Waits up to 10 s for the launcher to end and checks its exit status.
expect_exit_0() {
  local rc
  for _ in $(seq 200); do
    is_running "$LAUNCHER_PID" || break
    sleep 0.05
  done
  is_running "$LAUNCHER_PID" && fail "$1: launcher still running"
  rc=0
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 0 ] || fail "$1: launcher exited with status $rc"
}

expect_running() {
  is_running "$LAUNCHER_PID" || fail "$1: launcher is gone: $(cat "$WORK/launcher.log")"
}

# A launcher about to end may still be there for a moment: proof that it stays
# is one more click it answers, Update Game, started as record line $2.
expect_serving() {
  click update
  wait_for_records "$2" "$1: Update Game afterwards"
  expect_running "$1"
}

# Starts the launcher in folder $1 and sets WIN to its window and WIN_X/WIN_Y
# to the window's position on the screen.
start_launcher() {
  # A bare PATH, so that no stray program of the same name is found there.
  (cd "$1" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  WIN=$(wait_for_window) ||
    fail "no window appeared: $(cat "$WORK/launcher.log"; cat "$WORK/xvfb.log")"
  read -r WIN_X WIN_Y < <(xwininfo -id "$WIN" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
}

click() {
  local x y
  read -r x y <<<"${AT[$1]}"
  xdotool mousemove $((WIN_X + x)) $((WIN_Y + y)) click 1
}

top_level_windows() {
  xwininfo -root -children | awk '/^ +0x/ {print $1}' | sort
}

# Whether the window is still mapped; a destroyed window counts as gone.
is_shown() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Presses Return in the box and waits up to 10 s for it to go away.
dismiss_box() {
  # No window manager hands the box the keyboard; the launcher's window may
  # hold the focus, so give it to the box ourselves.
  xdotool windowfocus "$1"
  xdotool key Return
  for _ in $(seq 200); do
    is_shown "$1" || return 0
    sleep 0.05
  done
  fail "box $1 is still open after Return"
}

# Whether the click point of label $1 lies on window $2, where the click
# would reach that window and not the launcher.
covers_label() {
  local x y
  read -r x y <<<"${AT[$1]}"
  xwininfo -id "$2" | awk -v px=$((WIN_X + x)) -v py=$((WIN_Y + y)) '
    /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2}
    END {exit !(px >= x && px < x + w && py >= y && py < y + h)}'
}

# The stub processes write their line as they end; once none is left the
# record is complete. Each one was already running when the launcher moved
# on to its next event, so this settles every click made so far.
wait_stubs_done() {
  local busy f args
  for _ in $(seq 200); do
    busy=
    # Read with builtins only: a grep for the path would find itself.
    for f in /proc/[0-9]*/cmdline; do
      mapfile -d '' -t args 2>/dev/null <"$f" || continue  # it may have ended
      if [[ " ${args[*]} " == *" $WORK/"* ]]; then
        busy=1
        break
      fi
    done
    [ -z "$busy" ] && return 0
    sleep 0.05
  done
  fail "stub programs still running"
}

# Waits up to 10 s for the record to hold $1 lines.
wait_for_records() {
  for _ in $(seq 200); do
    [ "$(wc -l <"$RECORD")" -ge "$1" ] && break
    sleep 0.05
  done
  [ "$(wc -l <"$RECORD")" -ge "$1" ] || fail "$2: expected $1 records, have: $(cat "$RECORD")"
  wait_stubs_done
}

expect_record() {
  local have
  have=$(cat "$RECORD")
  [ "$have" = "$1" ] || fail "$2: record is [$have], expected [$1]"
}

start_xvfb
# Xvfb resets whenever its last client leaves, and a launcher that connects
# during the reset finds no display; one client that stays connected for the
# whole run keeps the server from ever resetting. It prints the property at
# once, which tells us it is connected.
xprop -root -spy _NET_ACTIVE_WINDOW >"$WORK/holder" 2>&1 &
HOLDER_PID=$!
trap 'kill "$HOLDER_PID" 2>/dev/null; cleanup' EXIT
for _ in $(seq 200); do
  [ -s "$WORK/holder" ] && break
  sleep 0.05
done
[ -s "$WORK/holder" ] || fail "no X client could connect"

# --- First edition: the game and the updater are there, the configuration tool is not.
GAME=$WORK/game1
make_game_folder "$GAME"
make_stub "$GAME/dvremar.exe"
make_stub "$GAME/dvupdate.exe"
start_launcher "$GAME"

# The caption is no command. Update Game clicked after it proves the click
# was handled: events are taken in order, and a box would have held the second.
before=$(top_level_windows)
click caption
click update
wait_for_records 1 "caption, then Update Game"
expect_record "dvupdate.exe 0" "caption click"
added=$(comm -13 <(echo "$before") <(top_level_windows))
[ -z "$added" ] || fail "caption click: new top-level window $added"
expect_running "caption click"
echo "PASS: the edition caption starts nothing and opens no window"

click configure
box=$(wait_for_window "DvRemar Config Executable Error") ||
  fail "Configure Game without dvconfig.exe: no error box; $(cat "$WORK/launcher.log")"
expect_running "config error box shown"
echo "PASS: Configure Game without dvconfig.exe shows \"DvRemar Config Executable Error\""

# While the box is open a click on Update Game must come to nothing, then or later.
covers_label update "$box" && fail "the box covers Update Game; cannot click past it"
click update
dismiss_box "$box"
expect_serving "config error box dismissed" 2
echo "PASS: Return closes the config error box and the launcher stays"
expect_record $'dvupdate.exe 0\ndvupdate.exe 0' "click during the box"
echo "PASS: a click made while the box was open started nothing"

: >"$RECORD"
click update
wait_for_records 1 "first Update Game"
click update
wait_for_records 2 "second Update Game"
expect_record $'dvupdate.exe 0\ndvupdate.exe 0' "Update Game twice"
expect_running "Update Game twice"
echo "PASS: Update Game starts dvupdate.exe each time and the launcher stays"
# Play Game below is recorded only if the launcher was still there for it.

: >"$RECORD"
click play
wait_for_records 1 "Play Game"
expect_record "dvremar.exe 0" "Play Game"
expect_exit_0 "Play Game"
echo "PASS: Play Game starts dvremar.exe and the launcher exits with status 0"

# --- Second edition with no game to start.
GAME=$WORK/game2
make_game_folder "$GAME"
make_stub "$GAME/dvupdate.exe"
: >"$RECORD"
start_launcher "$GAME"
click play
box=$(wait_for_window "DvRemar Executable Error") ||
  fail "Play Game without a game: no error box; $(cat "$WORK/launcher.log")"
expect_running "game error box shown"
dismiss_box "$box"
expect_serving "game error box dismissed" 1
# The prompt is drawn, not kept in any property an X client could read.
echo "PASS: Play Game without dvremar2.exe shows \"DvRemar Executable Error\" and the launcher stays"
click exit
expect_exit_0 "Exit"
expect_record "dvupdate.exe 0" "second edition"
echo "PASS: Exit ends the launcher with status 0"

# --- The game under another letter case still counts, for the edition and for the start.
GAME=$WORK/game3
make_game_folder "$GAME"
make_stub "$GAME/DVREMAR.EXE"
: >"$RECORD"
start_launcher "$GAME"
click play
wait_for_records 1 "Play Game with DVREMAR.EXE"
expect_record "DVREMAR.EXE 0" "Play Game with DVREMAR.EXE"
expect_exit_0 "Play Game with DVREMAR.EXE"
echo "PASS: DVREMAR.EXE is taken for dvremar.exe and started"
