#!/usr/bin/env bash
# Start-up of launcher builds side by side, for judging one change: each in a
# game folder of its own, all timed in turn to their first complete frame, as
# bench/run.sh times it. Prints each one's median and quartiles. Programs that
# differ in kind warm each other's caches unequally when they take turns (the
# floor starts slower after a launcher than after itself): bench/run.sh gives
# the launcher/floor ratio, this compares builds of the launcher.
#
#   bench/ab.sh OLD_LAUNCHER NEW_LAUNCHER...   any number of builds
#   bench/ab.sh floor LAUNCHER                 "floor" stands for bench/floor.c; "xlib",
#                                              "xlib_picture", "xlib_captions" and
#                                              "xlib_captions_sdl_ttf" for bench/xlib_floor.c,
#                                              with --picture, and bench/xlib_captions.c,
#                                              with --sdl-ttf
#   RUNS=100 bench/ab.sh ...                   runs of each (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
RUNS=${RUNS:-60}

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
[ $# -ge 1 ] || die "usage: bench/ab.sh LAUNCHER|floor|xlib|xlib_picture|xlib_captions|xlib_captions_sdl_ttf..."
scripts/setup.sh bench >&2
WATCH=$BUILD/bench/frame_watch

start_bench_xvfb 1024x768

# Entry i: its program in programs[i] (with arguments[i]), its name in names[i].
programs=()
arguments=()
names=()
for entry in "$@"; do
  i=${#programs[@]}
  arguments+=("")
  if [ "$entry" = floor ] || [ "$entry" = xlib_captions ]; then
    programs+=("$BUILD/bench/$entry")
  elif [ "$entry" = xlib ]; then
    programs+=("$BUILD/bench/xlib_floor")
  elif [ "$entry" = xlib_picture ]; then
    programs+=("$BUILD/bench/xlib_floor")
    arguments[i]=--picture
  elif [ "$entry" = xlib_captions_sdl_ttf ]; then
    programs+=("$BUILD/bench/xlib_captions")
    arguments[i]=--sdl-ttf
  else
    [ -x "$entry" ] || die "no program at $entry"
    make_game_folder "$(realpath "$entry")" "$WORK/game$i"
    programs+=("$WORK/game$i/launcher")
  fi
  names+=("$entry")
  # Its finished window, the picture its first frame must match.
  (cd "$(dirname "${programs[i]}")" &&
    "$WATCH" --calibrate "$WORK/reference$i.ppm" -- "${programs[i]}" ${arguments[i]:+"${arguments[i]}"} >/dev/null \
      2>>"$WORK/watch.log") ||
    die "no picture of $entry's window: $(tail -n3 "$WORK/watch.log")"
done

for run in $(seq "$RUNS"); do
  [ $((run % 10)) -eq 1 ] && note "run $run of $RUNS"
  for i in "${!programs[@]}"; do
    (cd "$(dirname "${programs[i]}")" &&
      "$WATCH" --reference "$WORK/reference$i.ppm" -- "${programs[i]}" ${arguments[i]:+"${arguments[i]}"} \
        2>>"$WORK/watch.log") |
      awk '$1 == "frame_ms" {print $2}' >>"$WORK/frames$i"
  done
done

echo "exec → first complete frame (ms), $RUNS runs each, taking turns; load $(cut -d' ' -f1 /proc/loadavg)"
for i in "${!programs[@]}"; do
  touch "$WORK/frames$i"
  sort -n "$WORK/frames$i" | awk -v name="${names[i]}" '{v[NR] = $1}
    END {
      if (NR == 0) { printf "%s: no frame seen\n", name; exit }
      printf "median %6.2f  quartiles %6.2f %6.2f  (%d runs)  %s\n",
        v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)], NR, name
    }'
done
