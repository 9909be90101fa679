#!/usr/bin/env bash
# What each part of the start costs on X11, taking turns, in an X server of
# our own: the libraries' loading (exec -> constructors) of the launcher, the
# SDL floor and plain Xlib; SDL's own steps as the launcher makes them (its
# D-Bus and Compose settings), as any SDL program makes them, and with the
# captions' worker beside them as in the launcher; the captions' worker's
# libraries and fontconfig's start. Prints the medians (ms) as a
# Markdown table.
#
#   bench/start_parts.sh           RUNS=30 by default
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
RUNS=${RUNS:-30}

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
scripts/setup.sh bench >&2
PARTS=$BUILD/bench/start_parts
STAMP=$BUILD/bench/loaded_stamp.so
start_bench_xvfb 1024x768
GAME=$WORK/game
make_game_folder "$BUILD/launcher" "$GAME"
cd "$GAME"

VALUES=$WORK/values
mkdir -p "$VALUES"
# loaded WHO PROGRAM: the time from exec to its libraries loaded; the program
# itself goes on only briefly.
loaded() {
  local who=$1
  shift
  LD_PRELOAD=$STAMP timeout -s TERM 0.4 "$PARTS" exec "$@" 2>&1 >/dev/null |
    awk '$1 == "loaded" {print $2}' >>"$VALUES/loaded.$who" || true
}
# parts KIND SET [ENV...]: each step of one start_parts run, into SET's values.
parts() {
  local kind=$1 set=$2
  shift 2
  env "$@" "$PARTS" "$kind" | while read -r name ms; do echo "$ms" >>"$VALUES/$set.$name"; done
}
# A file of its own, as the launcher's is: a Compose table without sequences.
printf '# none\n' >"$WORK/no-compose"
AS_LAUNCHER=(DBUS_SESSION_BUS_ADDRESS=disabled: XCOMPOSEFILE="$WORK/no-compose")
for _ in $(seq "$RUNS"); do
  loaded launcher ./launcher
  loaded floor "$BUILD/bench/floor"
  loaded xlib "$BUILD/bench/xlib_floor"
  parts sdl launcher_env "${AS_LAUNCHER[@]}"
  parts sdl stock_env
  parts both beside "${AS_LAUNCHER[@]}"
  parts fonts fonts
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR) printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; else printf "n/a"}'; }
echo "| part (median of $RUNS, ms) | as the launcher starts SDL | as any SDL program does | as the launcher, the captions' worker beside it |"
echo "|---|---|---|---|"
for program in launcher floor xlib; do
  echo "| exec → libraries loaded: $program | $(median "$VALUES/loaded.$program") | | |"
done
for step in sdl_init_video create_window window_surface show_window first_update; do
  echo "| SDL: $step | $(median "$VALUES/launcher_env.$step") | $(median "$VALUES/stock_env.$step") |" \
    "$(median "$VALUES/beside.$step") |"
done
for step in load_sdl_ttf load_fontconfig fc_init; do
  echo "| captions' worker: $step | $(median "$VALUES/fonts.$step") | |" \
    "$(median "$VALUES/beside.beside_$step") |"
done
