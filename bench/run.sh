#!/usr/bin/env bash
# Times the launcher as a user sees it, beside the floor program (SDL2 showing
# the same window and doing nothing else), feh showing the same picture and
# plain Xlib showing the same window (the floor on X11 itself: filled by the
# server, and with a picture of its own put), in an X server of our own, then
# runs the in-process micro-benchmarks.
# Prints Markdown tables and writes them to build-bench/bench-results.md.
#
#   bench/run.sh                              the launcher built from this tree
#   LAUNCHER=/path/to/launcher bench/run.sh   another build of it
#   RUNS=20 bench/run.sh                      rounds of runs (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
RUNS=${RUNS:-10}
# Start-up varies most from run to run: it is timed this many times a round.
FRAME_RUNS=3

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
scripts/setup.sh bench >&2
LAUNCHER=$(realpath "${LAUNCHER:-$BUILD/launcher}")
[ -x "$LAUNCHER" ] || die "no launcher at $LAUNCHER"
WATCH=$BUILD/bench/frame_watch
FLOOR=$BUILD/bench/floor
XLIB_FLOOR=$BUILD/bench/xlib_floor
PICTURE=$ROOT/assets/edition1.jpg

# Wide enough that the launcher, centred, and feh, at the top left, do not
# overlap: in the CPU runs both show at once, and neither may redraw because
# the other went away.
SCREEN=2560x1024
start_bench_xvfb "$SCREEN"

# The theme is longer than the launcher's, so that the CPU runs see it both
# playing and over.
GAME=$WORK/game
make_game_folder "$LAUNCHER" "$GAME"
cd "$GAME"

# feh cannot stretch a picture out of its aspect ratio: this covers the
# 801 × 601 window with it, cropped, where the launcher stretches it.
FEH=(feh --borderless --geometry 801x601 --zoom fill --scale-down
  --action ";'$GAME/dvconfig.exe'" "$PICTURE")

# run_watched WHO OUT [frame_watch options] [-- WRAPPER...]: one run of the launcher,
# the floor program or feh under frame_watch, its report in OUT.
run_watched() {
  local who=$1 out=$2
  shift 2
  local -a options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local -a program=("$@" ./launcher)
  [ "$who" = feh ] && program=("$@" "${FEH[@]}")
  [ "$who" = floor ] && program=("$@" "$FLOOR")
  [ "$who" = xlib ] && program=("$@" "$XLIB_FLOOR")
  [ "$who" = xlib_picture ] && program=("$@" "$XLIB_FLOOR" --picture)
  "$WATCH" "${options[@]}" -- "${program[@]}" >"$out" 2>>"$WORK/$who.log" || true
  [ "$who" = launcher ] && { grep -qx 'status exit 0' "$out" || echo x >>"$WORK/launcher.unclean"; }
  return 0
}

VALUES=$WORK/values
mkdir -p "$VALUES"
# keep FIGURE WHO VALUE: one value of a figure; nothing for a failed run.
keep() {
  [ -n "$3" ] && echo "$3" >>"$VALUES/$1.$2"
  return 0
}
field() { awk -v k="$1" '$1 == k {print $2}' "$2"; }

# Other work on the machine shows in every figure: the report gives the load.
LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
note "calibrating: the finished window of each, 2 s after it is mapped"
for who in launcher floor feh xlib xlib_picture; do
  run_watched $who "$WORK/out" --calibrate "$WORK/$who.ppm"
  [ -s "$WORK/$who.ppm" ] || die "no picture of the $who window: $(tail -n5 "$WORK/$who.log")"
  cp "$WORK/$who.ppm" "$BUILD/bench-window-$who.ppm"
done

for i in $(seq "$RUNS"); do
  note "window, memory and click runs: $i of $RUNS"
  # Taking turns, so that other work on the machine weighs on all alike.
  for who in launcher floor feh xlib xlib_picture; do
    for _ in $(seq $FRAME_RUNS); do
      run_watched $who "$WORK/out" --reference "$WORK/$who.ppm"
      keep map $who "$(field map_ms "$WORK/out")"
      keep frame $who "$(field frame_ms "$WORK/out")"
    done

    rm -f "$WORK/time"
    run_watched $who "$WORK/out" --reference "$WORK/$who.ppm" --hold 500 -- \
      /usr/bin/time -v -o "$WORK/time"
    # Only a run that showed the whole window counts.
    if [ -n "$(field frame_ms "$WORK/out")" ]; then
      keep memory $who "$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' \
        "$WORK/time")"
    fi

    # The floor programs have nothing to click.
    [ $who = floor ] || [ $who = xlib ] || [ $who = xlib_picture ] && continue
    if [ $who = launcher ]; then input=(--click "100,477"); else input=(--key Return); fi
    run_watched $who "$WORK/out" --reference "$WORK/$who.ppm" "${input[@]}" --stamp "$WORK/stamp"
    keep click $who "$(field click_ms "$WORK/out")"
  done
done

# Both at once, to halve the time: they idle, and their windows are apart.
for i in $(seq "$RUNS"); do
  note "CPU runs, 13 s each: $i of $RUNS"
  run_watched launcher "$WORK/cpu.launcher" --cpu 1000-6000 --cpu 8000-13000 &
  launcher_run=$!
  run_watched feh "$WORK/cpu.feh" --cpu 1000-6000 --cpu 8000-13000 &
  wait $launcher_run $!
  for who in launcher feh; do
    keep playing $who "$(awk '$1 == "cpu_ms" && $2 == "1000-6000" {print $3}' "$WORK/cpu.$who")"
    keep over $who "$(awk '$1 == "cpu_ms" && $2 == "8000-13000" {print $3}' "$WORK/cpu.$who")"
  done
done

note "micro-benchmarks"
"$BUILD/bench/micro_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv >"$WORK/micro.csv" 2>"$WORK/micro.log" ||
  die "micro-benchmarks failed: $(tail -n5 "$WORK/micro.log")"

# row TITLE FIGURE DECIMALS [RUNS TRIED]
row() {
  local who files=()
  for who in launcher floor feh xlib xlib_picture; do
    touch "$VALUES/$2.$who"
    files+=("$VALUES/$2.$who")
  done
  awk -v title="$1" -v decimals="$3" -v runs="${4:-$RUNS}" -f "$ROOT/bench/table_row.awk" "${files[@]}"
}

touch "$WORK/launcher.unclean"
unclean=$(wc -l <"$WORK/launcher.unclean")
{
  cpu=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)
  feh_version=$(feh --version | awk 'NR == 1 {print $3}')
  echo "## Launcher benchmark"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) × $cpu; Debian $(cat /etc/debian_version)."
  echo "Load average (1 min) $LOAD_BEFORE before the runs, $(cut -d' ' -f1 /proc/loadavg) after."
  echo "$RUNS rounds, the programs taking turns, each timed $FRAME_RUNS times a round to its window and"
  echo "first frame and once for each other figure: median, then (min–max)."
  echo
  echo "- launcher: \`$LAUNCHER\` in a first-edition game folder, with SDL_AUDIODRIVER=dummy"
  echo "  (no sound card needed; the theme is still decoded and mixed); its theme is a 7 s tone."
  echo "- floor: \`bench/floor.c\`, SDL2 alone showing the launcher's window: the same hints and"
  echo "  flags, filled with one colour in the window's surface before it shows. It has no"
  echo "  click, and sits out the CPU runs."
  echo "- feh $feh_version: \`feh --borderless --geometry 801x601 --zoom fill --scale-down edition1.jpg\`."
  echo "  feh only scales keeping the aspect ratio: it covers the window and crops, where the"
  echo "  launcher stretches. Its click is the Return key, bound to \`--action\` (run through sh)."
  echo "- xlib: \`bench/xlib_floor.c\`, plain Xlib: one connection, the same borderless window"
  echo "  mapped and filled with one colour on every expose; no extension, input method or"
  echo "  keyboard map. The floor on X11 itself; no click, no CPU runs."
  echo "- xlib picture: \`bench/xlib_floor.c --picture\`, the same, but filled as the floor and the"
  echo "  launcher fill theirs: a picture of the window's size drawn in its own memory before it"
  echo "  maps, put with XPutImage. The least any program pays to show pixels it drew itself."
  echo "- Xvfb $SCREEN of our own, never reset between runs. Times run from just before"
  echo "  fork+exec. Window mapped: its MapNotify reaching the watcher. First complete frame: the"
  echo "  server's time of the window's last drawing (XDamage) before a capture that shows it whole;"
  echo "  captures are taken after drawing, so that none holds the server up during the first one."
  echo "  Memory: \`/usr/bin/time -v\` over a run that shows the window, then SIGTERM."
  echo "  CPU: utime+stime from /proc/PID/stat (10 ms ticks) while idle; those runs show both"
  echo "  programs at once, side by side."
  if [ "$unclean" -eq 0 ]; then
    echo "- The launcher ended with status 0 after SIGTERM in every run."
  else
    echo "- WARNING: the launcher did not end with status 0 in $unclean runs."
  fi
  echo
  echo "| figure | launcher (median, range) | floor (median, range) | feh (median, range) | xlib (median, range) | xlib picture (median, range) | launcher/floor | launcher/feh | launcher/xlib | launcher/xlib picture |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  row "exec → window mapped (ms)" map 1 $((RUNS * FRAME_RUNS))
  row "exec → first complete frame (ms)" frame 1 $((RUNS * FRAME_RUNS))
  row "peak resident memory (MiB)" memory 1
  row "CPU, idle while the theme plays, 1–6 s (ms)" playing 0
  row "CPU, idle after the theme, 8–13 s (ms)" over 0
  row "click on Configure Game → stub's first instruction (ms)" click 2
  echo
  awk -f "$ROOT/bench/micro_table.awk" "$WORK/micro.csv"
  echo
  echo "Micro-benchmarks: this tree's code, whatever LAUNCHER is; Google Benchmark, 5 repetitions."
  echo "The first frame builds a new renderer each time; its pictures and fonts are prepared on"
  echo "worker threads, so its real time is the figure that counts."
} >"$WORK/results.md"
cp "$WORK/results.md" "$BUILD/bench-results.md"
cat "$WORK/results.md"
