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
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

start_xvfb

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
