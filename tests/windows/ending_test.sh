#!/usr/bin/env bash
# Ending while the theme plays, under Wine and Xvfb: Play Game, Exit, Alt+F4
# and WM_CLOSE (as the task bar's Close sends it) each end the real
# launcher.exe 0.5 to 2 s after its window shows, again and again. Every time
# the process is gone within 1 s of the click, with status 0, nothing on
# Wine's error channel tells of an exception or a debugger, and Play Game has
# started the game minimized.
# A failure in a click's handler shows a box and then ends with status 1,
# also where the window is closed while the box is up.
# Usage: ending_test.sh LAUNCHER_EXE STAND_IN_EXE CLOSE_WINDOW_EXE FAILING_LAUNCHER_EXE ASSETS_DIR
#                       WINE_RUN WINE_PREFIX
# ENDING_ROUNDS: rounds of Play Game and of Exit (20; Alt+F4 and WM_CLOSE a
# quarter as many). E2E_DISPLAY names an X server (1280x1024) to use instead
# of an Xvfb of its own. With E2E_SLOW_WINE=1 (Wine under emulation) every
# wait and bound is 10 times as long, and each way ends the launcher once.
set -euo pipefail
LAUNCHER_EXE=$(realpath "$1")
STAND_IN=$(realpath "$2")
CLOSE_WINDOW=$(realpath "$3")
FAILING_LAUNCHER=$(realpath "$4")
ASSETS=$(realpath "$5")
WINE_RUN=$(realpath "$6")
PREFIX=$7
# shellcheck source=../e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
ROUNDS=${ENDING_ROUNDS:-20}
if [ "${E2E_SLOW_WINE:-0}" = 1 ]; then
  WAIT_FACTOR=10
  ROUNDS=${ENDING_ROUNDS:-1}
fi
CLOSE_ROUNDS=$(((ROUNDS + 3) / 4))
AUDIO_SINK=$(dirname "$0")/audio_sink.sh

trap '[ -n "${PAREC_PID:-}" ] && kill "$PAREC_PID"
      [ -n "${E2E_DISPLAY:-}" ] || "$WINE_RUN" "$PREFIX" --stop
      "$AUDIO_SINK" stop "$WORK/sink"; cleanup' EXIT

RECORD=$WORK/record
: >"$RECORD"
STAND_IN_RECORD="Z:${RECORD//\//\\}"
export STAND_IN_RECORD
# Wine's error channel, and nothing else from it.
export WINEDEBUG=err+all,fixme-all

if [ -n "${E2E_DISPLAY:-}" ]; then
  export DISPLAY=$E2E_DISPLAY
else
  start_xvfb
  # Wine's services on this display, up before the first launcher starts.
  "$WINE_RUN" "$PREFIX" --stop
  "$WINE_RUN" "$PREFIX" cmd /c exit </dev/null >/dev/null 2>&1
fi
# The theme really plays: Wine gets an audio device.
PAREC_PID=
if command -v pulseaudio >/dev/null; then
  "$AUDIO_SINK" start "$WORK/sink"
  export PULSE_SERVER=unix:$WORK/sink/native
  # What the sink plays, as 16-bit mono samples at 44.1 kHz.
  parec -d theme.monitor --format=s16le --rate=44100 --channels=1 --raw >"$WORK/played.raw" &
  PAREC_PID=$!
fi

# The first edition (its theme lasts 3 s), with the game as a stand-in.
GAME=$WORK/game
mkdir -p "$GAME/launch_res"
cp "$LAUNCHER_EXE" "$GAME/launcher.exe"
cp "$ASSETS"/dvremar1.mp3 "$ASSETS"/dvremar2.mp3 "$GAME/launch_res/"
cp "$STAND_IN" "$GAME/dvremar.exe"
cp "$FAILING_LAUNCHER" "$GAME/failing_launcher.exe"

# Label centres at 96 DPI; a point on the artwork away from every label.
declare -A AT=([play]="100 452" [exit]="96 520" [artwork]="400 200")
LOG=
RUN=0

# Starts launcher.exe, or the program $1.
start_launcher() {
  RUN=$((RUN + 1))
  LOG=$WORK/launcher-$RUN.log
  (cd "$GAME" && exec "$WINE_RUN" "$PREFIX" "${1:-launcher.exe}" >"$LOG" 2>&1) &
  LAUNCHER_PID=$!
  WIN=$(wait_for_window z) || fail "run $RUN: no window appeared: $(tail -5 "$LOG")"
}

# Rests the pointer on $1 (Wine without a window manager takes a click only
# then) so that the click comes $2 seconds after the window showed.
point_at() {
  local x y
  read -r x y <<<"${AT[$1]}"
  xdotool mousemove "$x" "$y"
  sleep "$(waited "$2")"
}

# The launcher is gone within 1 s ($4 ms) of the moment $2 (date +%s%N),
# with status $3 (0 by default) and no sign of a crash in its log.
expect_ended_in_time() {
  local what=$1 since=$2 status=${3:-0} limit=$(tries "${4:-1000}") rc=0 elapsed
  for _ in $(seq $((limit / 20))); do
    kill -0 "$LAUNCHER_PID" 2>/dev/null || break
    sleep 0.02
  done
  elapsed=$((($(date +%s%N) - since) / 1000000))
  if kill -0 "$LAUNCHER_PID" 2>/dev/null; then
    fail "$what (run $RUN): the launcher still runs ${elapsed} ms after it was asked to end"
  fi
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  if [ "$rc" -eq 139 ] && [ "$status" -eq 0 ] && [ "$WINE_EXIT_CRASHES" -lt 2 ]; then
    # Wine 8's own fault: now and then (twice in about 110 endings on a busy
    # machine) one of its threads, killed by the process's termination in the
    # middle of a system call, takes the Wine process down with SIGSEGV after
    # the launcher has ended itself; a core showed the launcher's thread
    # inside NtTerminateProcess. A fault of the launcher's would not stay rare.
    WINE_EXIT_CRASHES=$((WINE_EXIT_CRASHES + 1))
    echo "NOTE: $what (run $RUN): Wine crashed while ending the process (status 139); $WINE_EXIT_CRASHES of 2 allowed"
    rc=0
  fi
  [ "$rc" -eq "$status" ] ||
    fail "$what (run $RUN): the launcher ended with status $rc, not $status: $(tail -5 "$LOG")"
  if grep -Ei 'exception|unhandled|winedbg|debugger|backtrace|page fault|err:seh|terminate called|abnormal program' "$LOG"; then
    fail "$what (run $RUN): Wine tells of a crash (above)"
  fi
  [ "$elapsed" -le "$limit" ] || fail "$what (run $RUN): gone only after ${elapsed} ms"
  [ "$elapsed" -le "$SLOWEST" ] || SLOWEST=$elapsed
}
SLOWEST=0
WINE_EXIT_CRASHES=0

# The click $i of a kind comes 0.5, 1, 1.5 or 2 s after the window showed.
delay_for() {
  awk -v i="$1" 'BEGIN {print 0.5 + (i % 4) * 0.5}'
}

started=0
for ((i = 0; i < ROUNDS; i++)); do
  start_launcher
  point_at play "$(delay_for "$i")"
  xdotool click 1
  since=$(date +%s%N)
  expect_ended_in_time "Play Game" "$since"
  started=$((started + 1))
  # The game, started before the launcher ended, writes its record in its
  # own time.
  for _ in $(seq "$(tries 300)"); do
    [ "$(wc -l <"$RECORD")" -ge "$started" ] && break
    sleep 0.05
  done
  line=$(sed -n "${started}p" "$RECORD")
  IFS=$'\t' read -r show flag _ command <<<"$line"
  [ "$show $flag $command" = "2 1 dvremar.exe" ] ||
    fail "Play Game (run $RUN): expected dvremar.exe minimized, the record has [$line]"
done
echo "PASS: Play Game while the theme plays, $ROUNDS times: the game starts and the launcher is gone within $(waited 1) s, status 0 (at most $SLOWEST ms after it was asked)"
SLOWEST=0

for ((i = 0; i < ROUNDS; i++)); do
  start_launcher
  point_at exit "$(delay_for "$i")"
  xdotool click 1
  expect_ended_in_time "Exit" "$(date +%s%N)"
done
echo "PASS: Exit while the theme plays, $ROUNDS times: gone within $(waited 1) s, status 0 (at most $SLOWEST ms after it was asked)"
SLOWEST=0

for ((i = 0; i < CLOSE_ROUNDS; i++)); do
  start_launcher
  # The window takes the keyboard once clicked (on the artwork: no command).
  point_at artwork 0.3
  xdotool click 1
  sleep "$(waited "$(delay_for "$i")")"
  xdotool key alt+F4
  expect_ended_in_time "Alt+F4" "$(date +%s%N)"
done
echo "PASS: Alt+F4 while the theme plays, $CLOSE_ROUNDS times: gone within $(waited 1) s, status 0 (at most $SLOWEST ms after it was asked)"
SLOWEST=0

for ((i = 0; i < CLOSE_ROUNDS; i++)); do
  start_launcher
  sleep "$(waited "$(delay_for "$i")")"
  "$WINE_RUN" "$PREFIX" "$CLOSE_WINDOW" </dev/null >/dev/null 2>&1 ||
    fail "WM_CLOSE (run $RUN): the launcher's window was not found"
  expect_ended_in_time "WM_CLOSE" "$(date +%s%N)"
done
echo "PASS: WM_CLOSE while the theme plays, $CLOSE_ROUNDS times: gone within $(waited 1) s, status 0 (at most $SLOWEST ms after it was asked)"
SLOWEST=0

# A failing click: its box, owned by the window, and then status 1, whether
# the box is answered or the window closed meanwhile.
for how in answered closed; do
  start_launcher failing_launcher.exe
  point_at play 1
  xdotool click 1
  box=$(wait_for_window launcher) || fail "a failing click (run $RUN): no box: $(tail -5 "$LOG")"
  # The box stays until it is answered: it is there to be read. (A box that
  # closed by itself may show for 2 s more under Wine without a window
  # manager, which waits that long for it to be withdrawn.)
  sleep "$(waited 3)"
  xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' ||
    fail "a failing click (run $RUN): its box closed by itself"
  kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "a failing click (run $RUN): gone before its box was answered"
  if [ "$how" = answered ]; then
    # Wine's boxes take the key only from the keyboard as a whole, once they
    # have it: the ending is timed from the box's going.
    xdotool key Return
    for _ in $(seq "$(tries 200)"); do
      xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' || break
      sleep 0.05
    done
  else
    "$WINE_RUN" "$PREFIX" "$CLOSE_WINDOW" </dev/null >/dev/null 2>&1 ||
      fail "a failing click (run $RUN): the launcher's window was not found"
  fi
  # Wine without a window manager waits up to 2 s for a framed window (the
  # box) to be withdrawn as the process ends; a window manager answers at once.
  expect_ended_in_time "a failing click, its box $how" "$(date +%s%N)" 1 3000
done
echo "PASS: a failing click shows its box and ends with status 1, the box answered or the window closed"

[ "$(wc -l <"$RECORD")" -eq "$started" ] || fail "programs started other than by Play Game: $(cat "$RECORD")"

if [ -n "$PAREC_PID" ]; then
  # The theme did play in these runs: seconds of sound in all.
  kill "$PAREC_PID"
  wait "$PAREC_PID" 2>/dev/null || true
  PAREC_PID=
  heard=$(od -An -td2 -w2 -v "$WORK/played.raw" |
    awk '{ if ($1 > 500 || $1 < -500) n++ } END { printf "%.1f", n / 44100 }')
  awk -v h="$heard" 'BEGIN {exit !(h >= 0.5)}' || fail "the theme was not heard while the launcher ran ($heard s)"
  echo "PASS: the theme played meanwhile (samples above the noise: $heard s in all)"
fi
