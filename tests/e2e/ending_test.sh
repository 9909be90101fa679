#!/usr/bin/env bash
# The launcher ends at once whatever it is doing: with a theme that blocks on
# open, with an audio device that never answers, with a message box up. And a
# failure it cannot report anywhere ends it with its own status.
# Usage: ending_test.sh LAUNCHER ASSETS_DIR
set -euo pipefail

LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

# Ending is immediate: a second is plenty, even for a sanitizer build.
LIMIT=1

# Ends the running launcher the way $1 names: exit, play or a signal.
end_by() {
  case $1 in
    exit | play) click "$1" ;;
    SIGTERM | SIGINT) kill -s "$1" "$LAUNCHER_PID" ;;
  esac
}

start_xvfb

# --- A FIFO for the theme, like storage that hangs: nothing ever writes to it.
for how in exit play SIGTERM SIGINT; do
  GAME=$WORK/fifo-$how
  make_game_folder "$GAME"
  rm "$GAME/launch_res/dvremar2.mp3"
  mkfifo "$GAME/launch_res/dvremar2.mp3"
  make_stub "$GAME/dvremar2.exe"
  : >"$RECORD"
  start_launcher "$GAME"
  end_by "$how"
  expect_exit_0 "FIFO theme, $how" "$LIMIT"
  if [ "$how" = play ]; then
    wait_for_records 1 "FIFO theme, Play Game"
    expect_record "dvremar2.exe 0" "FIFO theme, Play Game"
  fi
  echo "PASS: with a FIFO for the theme, $how ends the launcher in $ENDED_MS ms"
done

# --- An audio device that never answers: the disk driver writes into a FIFO
# nobody reads, so opening the device waits for ever on the music worker.
mkfifo "$WORK/audio"
for how in exit play SIGTERM; do
  GAME=$WORK/audio-$how
  make_game_folder "$GAME" dvremar.exe
  make_stub "$GAME/dvremar.exe"
  : >"$RECORD"
  start_launcher "$GAME" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio"
  end_by "$how"
  expect_exit_0 "audio device stuck, $how" "$LIMIT"
  if [ "$how" = play ]; then
    wait_for_records 1 "audio device stuck, Play Game"
    expect_record "dvremar.exe 0" "audio device stuck, Play Game"
  fi
  echo "PASS: with the audio device stuck, $how ends the launcher in $ENDED_MS ms"
done

# --- A message box up: the signal ends the launcher and takes the box along.
for signal in SIGTERM SIGINT; do
  GAME=$WORK/box-$signal
  make_game_folder "$GAME"
  start_launcher "$GAME"
  click configure
  box=$(wait_for_window "DvRemar Config Executable Error") ||
    fail "no error box: $(cat "$WORK/launcher.log")"
  end_by "$signal"
  expect_exit_0 "$signal with a box up" "$LIMIT"
  for _ in $(seq 100); do
    is_shown "$box" || break
    sleep 0.01
  done
  is_shown "$box" && fail "$signal with a box up: the box outlived the launcher"
  echo "PASS: $signal with a message box up ends the launcher in $ENDED_MS ms, box and all"
done

# --- Exit the moment the window shows, with no theme to stop first: SDL's
# teardown raced with its own last requests and at times ended with status 1.
GAME=$WORK/no-theme
make_game_folder "$GAME"
rm -r "$GAME/launch_res"
for run in $(seq 15); do
  start_launcher "$GAME"
  click exit
  expect_exit_0 "Exit with no theme, run $run" "$LIMIT"
done
echo "PASS: Exit the moment the window shows ends with status 0, 15 runs of 15"

# --- A display that takes the connection and never answers (its server
# stopped): SIGTERM and SIGINT end the launcher while SDL still waits for it.
for signal in SIGTERM SIGINT; do
  GAME=$WORK/hung-display-$signal
  make_game_folder "$GAME"
  kill -STOP "$XVFB_PID"
  (cd "$GAME" && exec env --default-signal=INT SDL_AUDIODRIVER=dummy ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  sleep 0.5
  end_by "$signal"
  expect_exit_0 "$signal while the display does not answer" "$LIMIT"
  kill -CONT "$XVFB_PID"
  echo "PASS: $signal while the display does not answer ends the launcher in $ENDED_MS ms"
done

# --- Nowhere to report: no display, and standard error a pipe nobody reads.
exec {broken}> >(:)
wait $!
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$WORK/box-SIGINT/launcher" 2>&"$broken" ||
  rc=$?
exec {broken}>&-
[ "$rc" -eq 1 ] || fail "a failure reported into a broken pipe: status $rc, not 1"
echo "PASS: a failure reported into a broken pipe still ends with status 1"
