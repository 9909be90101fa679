#!/usr/bin/env bash
# Start-up of the Windows launcher under Wine and Xvfb, Wine already running:
# exec -> window mapped, and exec -> first painted frame (the window no
# longer black), RUNS times (10 by default); prints the median and range.
# Usage: bench/wine_startup.sh [BUILD_DIR]   (default: build-windows-x64)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build-windows-x64}")
RUNS=${RUNS:-10}
WINE_RUN=$PWD/tests/windows/wine_run.sh
PREFIX=$BUILD/wine-prefix
# shellcheck source=../tests/e2e/xvfb.sh
source tests/e2e/xvfb.sh
trap '"$WINE_RUN" "$PREFIX" --stop; cleanup' EXIT

now() { date +%s.%N; }

start_xvfb
"$WINE_RUN" "$PREFIX" --stop
"$WINE_RUN" "$PREFIX" cmd /c exit >/dev/null 2>&1  # Wine itself is up from here on
GAME=$WORK/game
mkdir -p "$GAME/launch_res"
cp "$BUILD/launcher.exe" "$GAME/"
cp assets/dvremar1.mp3 assets/dvremar2.mp3 "$GAME/launch_res/"
: >"$GAME/dvremar.exe"

mapped=() painted=()
for _ in $(seq "$RUNS"); do
  t0=$(now)
  (cd "$GAME" && exec "$WINE_RUN" "$PREFIX" launcher.exe >/dev/null 2>&1) &
  LAUNCHER_PID=$!
  while ! id=$(xwininfo -root -children 2>/dev/null | grep -F '"z":' | awk '{print $1; exit}') ||
    [ -z "$id" ] || ! xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; do
    sleep 0.005
  done
  t1=$(now)
  until awk -v m="$(import -window "$id" -format '%[fx:mean]' info: 2>/dev/null || echo 0)" \
    'BEGIN {exit !(m > 0.05)}'; do
    :
  done
  t2=$(now)
  mapped+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", (b - a) * 1000}')")
  painted+=("$(awk -v a="$t0" -v b="$t2" 'BEGIN {printf "%.0f", (b - a) * 1000}')")
  kill "$LAUNCHER_PID"
  wait "$LAUNCHER_PID" 2>/dev/null || true
  LAUNCHER_PID=
  sleep 0.5
done

summary() {
  printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %d ms (%d-%d ms)", m, v[1], v[NR]}'
}
echo "exec -> window mapped:        $(summary "${mapped[@]}") over $RUNS runs"
echo "exec -> first painted frame:  $(summary "${painted[@]}") over $RUNS runs"
