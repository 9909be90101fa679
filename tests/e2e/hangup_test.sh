#!/usr/bin/env bash
# SIGHUP (the terminal the launcher was started from closed) ends it as
# SIGTERM does: through the one ending, at once, with status 0, a box or a
# theme that never opens notwithstanding. Under nohup it stays ignored.
# Usage: hangup_test.sh LAUNCHER ASSETS_DIR
set -euo pipefail

LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

# Ending is immediate: a second is plenty, even for a sanitizer build.
LIMIT=1

start_xvfb

# The terminal's hang-up comes with SIGHUP at its default, whatever the
# shell running this test does with it.
LAUNCH_WITH=(env --default-signal=HUP)

# --- The window up, the theme playing.
GAME=$WORK/game
make_game_folder "$GAME"
start_launcher "$GAME"
kill -HUP "$LAUNCHER_PID"
expect_exit_0 "SIGHUP with the window up" "$LIMIT"
echo "PASS: SIGHUP with the window up ends the launcher in $ENDED_MS ms, status 0"

# --- A message box up: it goes with the launcher.
start_launcher "$GAME"
click configure
box=$(wait_for_window "DvRemar Config Executable Error") ||
  fail "no error box: $(cat "$WORK/launcher.log")"
kill -HUP "$LAUNCHER_PID"
expect_exit_0 "SIGHUP with a box up" "$LIMIT"
for _ in $(seq 100); do
  is_shown "$box" || break
  sleep 0.01
done
is_shown "$box" && fail "SIGHUP with a box up: the box outlived the launcher"
echo "PASS: SIGHUP with a message box up ends the launcher in $ENDED_MS ms, box and all"

# --- A theme that blocks on open (a FIFO nobody writes): the ending waits for it no more than Exit does.
FIFO_GAME=$WORK/fifo
make_game_folder "$FIFO_GAME"
rm "$FIFO_GAME/launch_res/dvremar2.mp3"
mkfifo "$FIFO_GAME/launch_res/dvremar2.mp3"
start_launcher "$FIFO_GAME"
kill -HUP "$LAUNCHER_PID"
expect_exit_0 "SIGHUP with the theme stuck" "$LIMIT"
echo "PASS: SIGHUP with the theme stuck on open ends the launcher in $ENDED_MS ms, status 0"

# --- Started under nohup (SIGHUP ignored): the launcher keeps to that.
LAUNCH_WITH=(nohup)
start_launcher "$GAME"
kill -HUP "$LAUNCHER_PID"
sleep 0.3
expect_running "SIGHUP under nohup"
click exit
expect_exit_0 "Exit after SIGHUP under nohup" "$LIMIT"
echo "PASS: under nohup SIGHUP leaves the launcher running; Exit then ends it"
