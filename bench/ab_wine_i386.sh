#!/usr/bin/env bash
# The 32-bit builds' start-up under 32-bit Wine, emulated (qemu-i386 in the
# i386 chroot of scripts/setup-i386-wine.sh), as bench/ab_wine.sh times the
# 64-bit ones: the floor (bench/floor_win32.c, built 32-bit) and launcher.exe
# builds in first-edition game folders, taking turns, from exec to the window
# mapped and to its first complete frame. No audio sink: the theme has no
# device. Emulated, every figure is several times a native one: compare the
# ratios. Runs as root or through sudo, as scripts/test.sh windows-x86 does.
#
#   bench/ab_wine_i386.sh floor OLD/launcher.exe NEW/launcher.exe...
#   RUNS=10 bench/ab_wine_i386.sh ...        runs of each (default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-windows-x86
RUNS=${RUNS:-6}
WATCH=$ROOT/build-bench/bench/frame_watch

# Inside the session: each entry's folder under BUILD/tmp, which the chroot sees.
if [ "${1:-}" = --inside ]; then
  shift
  work=$BUILD/tmp/ab_wine_i386
  rm -rf "$work"
  mkdir -p "$work"
  run=$ROOT/tests/windows/wine_i386_run.sh
  # Wine's services start with the first program: not one that is timed.
  "$run" "$WINE_I386_PREFIX" cmd /c exit </dev/null >/dev/null 2>&1
  exes=()
  titles=()
  for entry in "$@"; do
    i=${#exes[@]}
    mkdir -p "$work/$i/launch_res"
    cp "$entry" "$work/$i/"
    : >"$work/$i/dvremar.exe"
    cp "$ROOT/assets/dvremar1.mp3" "$work/$i/launch_res/"
    exes+=("$(basename "$entry")")
    if [ "${exes[i]}" = floor.exe ]; then titles+=(floor); else titles+=(z); fi
    (cd "$work/$i" && "$WATCH" --title "${titles[i]}" --calibrate "$work/$i.ppm" \
      -- "$run" "$WINE_I386_PREFIX" "${exes[i]}" >/dev/null 2>>"$work/watch.log") ||
      { echo "no picture of $entry's window: $(tail -n3 "$work/watch.log")" >&2; exit 1; }
  done
  for _ in $(seq "$RUNS"); do
    for i in "${!exes[@]}"; do
      (cd "$work/$i" && "$WATCH" --title "${titles[i]}" --reference "$work/$i.ppm" \
        -- "$run" "$WINE_I386_PREFIX" "${exes[i]}" 2>>"$work/watch.log") >>"$work/out$i" || true
    done
  done
  median() { sort -n | awk '{v[NR] = $1} END {if (NR) printf "%.1f", v[int((NR + 1) / 2)]}'; }
  echo "exec → window mapped and → first complete frame (ms, medians), $RUNS runs each, emulated"
  names=("$@")
  for i in "${!exes[@]}"; do
    touch "$work/out$i"
    map=$(awk '$1 == "map_ms" {print $2}' "$work/out$i" | median)
    frame=$(awk '$1 == "frame_ms" {print $2}' "$work/out$i" | median)
    echo "map $map  frame $frame  ($(grep -c frame_ms "$work/out$i") runs)  ${names[i]}"
  done
  exit 0
fi

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
[ $# -ge 1 ] || die "usage: bench/ab_wine_i386.sh floor|LAUNCHER_EXE..."
scripts/setup.sh windows-x86 >&2
scripts/setup.sh bench >&2
mkdir -p "$BUILD/bench"
programs=()
for entry in "$@"; do
  if [ "$entry" = floor ]; then
    i686-w64-mingw32-gcc -std=c11 -O2 -s -Wall -Wextra -municode -mwindows \
      -o "$BUILD/bench/floor.exe" "$ROOT/bench/floor_win32.c"
    programs+=("$BUILD/bench/floor.exe")
  else
    [ -f "$entry" ] || die "no program at $entry"
    programs+=("$(realpath "$entry")")
  fi
done
start_bench_xvfb 1280x1024
scripts/i386-wine-session.sh "$BUILD" "$ROOT/bench/ab_wine_i386.sh" --inside "${programs[@]}"
