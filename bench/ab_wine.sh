#!/usr/bin/env bash
# bench/ab.sh's Wine counterpart: the start-up of launcher.exe builds, and of
# the floor (bench/floor_win32.c), side by side under Wine as bench/run_wine.sh
# starts them (one Wine server up throughout, the theme played into a sink of
# our own), all timed in turn from exec to their window mapped and to their
# first complete frame. Prints each one's medians and quartiles, and its first
# frame over the floor's when the floor is one of them.
#
#   bench/ab_wine.sh floor OLD/launcher.exe NEW/launcher.exe...   any number of builds
#   RUNS=60 bench/ab_wine.sh ...                                  runs of each (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
# shellcheck disable=SC2034 # read by bench/session.sh
BUILD=$ROOT/build-bench
WIN_BUILD=$ROOT/build-windows-x64
RUNS=${RUNS:-30}

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
[ $# -ge 1 ] || die "usage: bench/ab_wine.sh floor|LAUNCHER_EXE..."
for entry in "$@"; do
  [ "$entry" = floor ] || [ -f "$entry" ] || die "no program at $entry"
done

# shellcheck source=bench/wine_session.sh
. "$ROOT/bench/wine_session.sh"

# Entry i: its folder, program and window title.
folders=()
exes=()
titles=()
for entry in "$@"; do
  i=${#folders[@]}
  folders+=("$WORK/game$i")
  if [ "$entry" = floor ]; then
    mkdir -p "${folders[i]}"
    cp "$FLOOR" "${folders[i]}/floor.exe"
    exes+=(floor.exe)
    titles+=(floor)
  else
    wine_game_folder "$(realpath "$entry")" "${folders[i]}"
    exes+=(launcher.exe)
    titles+=(z)
  fi
  # Its finished window, the picture its first frame must match.
  (cd "${folders[i]}" && "$WATCH" --title "${titles[i]}" --calibrate "$WORK/reference$i.ppm" \
    -- "$WINE" "${exes[i]}" >/dev/null 2>>"$WORK/watch.log") ||
    die "no picture of $entry's window: $(tail -n3 "$WORK/watch.log")"
done

LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
for run in $(seq "$RUNS"); do
  [ $((run % 10)) -eq 1 ] && note "run $run of $RUNS"
  for i in "${!folders[@]}"; do
    (cd "${folders[i]}" && "$WATCH" --title "${titles[i]}" --reference "$WORK/reference$i.ppm" \
      -- "$WINE" "${exes[i]}" 2>>"$WORK/watch.log") >"$WORK/out" || true
    map=$(awk '$1 == "map_ms" {print $2}' "$WORK/out")
    frame=$(awk '$1 == "frame_ms" {print $2}' "$WORK/out")
    # A run that never showed its frame counts in none of the figures.
    if [ -z "$map" ] || [ -z "$frame" ]; then continue; fi
    echo "$map" >>"$WORK/map$i"
    echo "$frame" >>"$WORK/frame$i"
    awk -v m="$map" -v f="$frame" 'BEGIN {printf "%.2f\n", f - m}' >>"$WORK/black$i"
  done
done

# median FILE: the median of its values.
median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }
# cell FILE: median (quartiles).
cell() {
  sort -n "$1" | awk '{v[NR] = $1}
    END {printf "%.1f (%.1f–%.1f)", v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)]}'
}
floor_frame=
args=("$@")
for i in "${!args[@]}"; do
  [ "${args[i]}" = floor ] && [ -s "$WORK/frame$i" ] && floor_frame=$(median "$WORK/frame$i")
done
{
  echo "exec → window mapped, → first complete frame, and mapped → first complete frame (the"
  echo "black moment) under $("$WINE" --version), in ms: median (quartiles); $RUNS runs each, taking"
  echo "turns; load $LOAD_BEFORE before, $(cut -d' ' -f1 /proc/loadavg) after; $(nproc) cores."
  echo
  echo "| program | window mapped | first complete frame | black after the map | frame ÷ floor's | runs |"
  echo "|---|---|---|---|---|---|"
  for i in "${!args[@]}"; do
    touch "$WORK/frame$i"
    if [ ! -s "$WORK/frame$i" ]; then
      echo "| ${args[i]} | no frame seen | | | | 0 |"
      continue
    fi
    ratio=n/a
    [ -n "$floor_frame" ] &&
      ratio=$(awk -v a="$(median "$WORK/frame$i")" -v b="$floor_frame" 'BEGIN {printf "%.2f", a / b}')
    echo "| ${args[i]} | $(cell "$WORK/map$i") | $(cell "$WORK/frame$i") | $(cell "$WORK/black$i") |" \
      "$ratio | $(wc -l <"$WORK/frame$i") |"
  done
} >"$WORK/results.md"
cp "$WORK/results.md" "$WIN_BUILD/wine-ab-results.md"
cat "$WORK/results.md"
