#!/usr/bin/env bash
# Ending while the theme's device is still opening, under Wine and Xvfb: Exit
# and Play Game clicked 20 ms after the real launcher.exe's window shows (MCI
# opens its device for about 150 ms from then), with no window manager and
# under openbox. Each time the launcher ends with status 0 within 50 ms of
# the click, and Wine's +mci trace shows no "open" or "play" sent after it.
# The same once the theme plays (clicked 1 s after the window showed), where
# only the stop may follow the click.
# Usage: early_ending_test.sh LAUNCHER_EXE STAND_IN_EXE TIMED_CLICK_EXE ASSETS_DIR
#                             WINE_RUN WINE_PREFIX
# EARLY_ENDING_ROUNDS: clicks of each kind per window manager (8). Every
# ending must come within EARLY_ENDING_BOUND_MS of its click (120: a loaded
# machine's margin over the 50 ms) and the median of each kind within 50 ms.
# E2E_DISPLAY names an X server (1280x1024) to use instead of an Xvfb of its
# own (no window manager is then started on it). With E2E_SLOW_WINE=1 (Wine
# under emulation) every wait and bound is 10 times as long, one round each.
set -euo pipefail
LAUNCHER_EXE=$(realpath "$1")
STAND_IN=$(realpath "$2")
TIMED_CLICK=$(realpath "$3")
ASSETS=$(realpath "$4")
WINE_RUN=$(realpath "$5")
PREFIX=$6
# shellcheck source=../e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
ROUNDS=${EARLY_ENDING_ROUNDS:-8}
if [ "${E2E_SLOW_WINE:-0}" = 1 ]; then
  WAIT_FACTOR=10
  ROUNDS=${EARLY_ENDING_ROUNDS:-1}
fi
BOUND=$(($(tries "${EARLY_ENDING_BOUND_MS:-120}")))
MEDIAN_BOUND=$(($(tries 50)))
AUDIO_SINK=$(dirname "$0")/audio_sink.sh
WM_PID=

trap '[ -n "$WM_PID" ] && kill "$WM_PID"
      [ -n "${E2E_DISPLAY:-}" ] || "$WINE_RUN" "$PREFIX" --stop
      "$AUDIO_SINK" stop "$WORK/sink"; cleanup' EXIT

RECORD=$WORK/record
: >"$RECORD"
STAND_IN_RECORD="Z:${RECORD//\//\\}"
export STAND_IN_RECORD

if [ -n "${E2E_DISPLAY:-}" ]; then
  export DISPLAY=$E2E_DISPLAY
else
  start_xvfb
  "$WINE_RUN" "$PREFIX" --stop
  "$WINE_RUN" "$PREFIX" cmd /c exit </dev/null >/dev/null 2>&1
fi
# An audio device, so that MCI opens the theme as it would for a player.
if command -v pulseaudio >/dev/null; then
  "$AUDIO_SINK" start "$WORK/sink"
  export PULSE_SERVER=unix:$WORK/sink/native
fi

GAME=$WORK/game
mkdir -p "$GAME/launch_res"
cp "$LAUNCHER_EXE" "$GAME/launcher.exe"
cp "$ASSETS"/dvremar1.mp3 "$ASSETS"/dvremar2.mp3 "$GAME/launch_res/"
cp "$STAND_IN" "$GAME/dvremar.exe"
cp "$TIMED_CLICK" "$GAME/timed_click.exe"

# Label centres in the client area at 96 DPI.
declare -A AT=([play]="100 452" [exit]="96 520")
RUN=0
STARTED=0

# Clicks $1 (play or exit) $2 ms after the window shows, under the window
# manager $3 (a name for the messages); appends the ending's milliseconds
# to $WORK/times-$1-$2.
click_and_time() {
  local what=$1 delay=$2 wm=$3 log out shown clicked after status x y
  read -r x y <<<"${AT[$what]}"
  RUN=$((RUN + 1))
  log=$WORK/trace-$RUN.log
  # Wine's ticks on every line of its trace: what MCI was sent, and when.
  local rc=0
  out=$(cd "$GAME" && WINEDEBUG=+timestamp,+mci timeout "$(tries 30)" \
    "$WINE_RUN" "$PREFIX" timed_click.exe launcher.exe "$x" "$y" "$(tries "$delay")" \
    </dev/null 2>"$log") || rc=$?
  [ "$rc" = 0 ] ||
    fail "$what at $delay ms, $wm (run $RUN): status $rc, [$out]; the trace's end: $(grep -v ':fixme:' "$log" | tail -8)"
  read -r _ shown _ clicked _ after _ status <<<"${out//$'\r'/}"
  [ "$status" = 0 ] || fail "$what at $delay ms, $wm (run $RUN): status $status"
  awk -v a="$after" -v b="$BOUND" 'BEGIN {exit !(a <= b)}' ||
    fail "$what at $delay ms, $wm (run $RUN): ended $after ms after the click (bound $BOUND)"
  # Nothing opened or played once the click was sent (Wine's timestamps are
  # its ticks in seconds, with milliseconds).
  local late
  late=$(awk -v c="$clicked" -F: '/trace:mci:mciSendStringW \(L"(open|play)/ {
           if ($1 * 1000 >= c) print }' "$log")
  [ -z "$late" ] || fail "$what at $delay ms, $wm (run $RUN): sent to MCI after the click at $clicked: $late"
  grep -q 'trace:mci:mciSendStringW (L"open' "$log" ||
    fail "$what at $delay ms, $wm (run $RUN): MCI was never asked to open the theme"
  if [ "$what" = play ]; then
    STARTED=$((STARTED + 1))
    for _ in $(seq "$(tries 300)"); do
      [ "$(wc -l <"$RECORD")" -ge "$STARTED" ] && break
      sleep 0.05
    done
    [ "$(cut -f4 "$RECORD" | sed -n "${STARTED}p")" = dvremar.exe ] ||
      fail "$what at $delay ms, $wm (run $RUN): the game was not started: $(cat "$RECORD")"
  fi
  echo "$after" >>"$WORK/times-$what-$delay-$wm"
}

# Every ending of a kind within the bound, and its median within 50 ms.
report() {
  local what=$1 delay=$2 wm=$3 file=$WORK/times-$1-$2-$3 median
  median=$(sort -g "$file" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
  awk -v m="$median" -v b="$MEDIAN_BOUND" 'BEGIN {exit !(m <= b)}' ||
    fail "$what at $delay ms, $wm: the median ending came $median ms after the click (bound $MEDIAN_BOUND)"
  echo "PASS: $what clicked $delay ms after the window showed, $wm, $(wc -l <"$file") times: ended" \
    "$(sort -g "$file" | head -1)–$(sort -g "$file" | tail -1) ms after the click (median $median)," \
    "status 0, nothing opened or played after it"
}

run_all() {
  local wm=$1
  for what in exit play; do
    for ((i = 0; i < ROUNDS; i++)); do click_and_time "$what" 20 "$wm"; done
    report "$what" 20 "$wm"
  done
  for ((i = 0; i < (ROUNDS + 3) / 4; i++)); do click_and_time exit 1000 "$wm"; done
  report exit 1000 "$wm"
}

run_all "no window manager"
if [ -z "${E2E_DISPLAY:-}" ] && command -v openbox >/dev/null; then
  openbox >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  wait_until 100 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start: $(cat "$WORK/openbox.log")"
  run_all openbox
fi
