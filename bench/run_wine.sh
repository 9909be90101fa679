#!/usr/bin/env bash
# Times the Windows launcher under Wine as bench/run.sh times the Linux one:
# launcher.exe beside the floor (bench/floor_win32.c: a Win32 program showing
# the same window and doing nothing else), taking turns, in an X server of our
# own with one Wine server kept running throughout. Prints a Markdown table and
# writes it to build-windows-x64/wine-bench-results.md.
#
#   bench/run_wine.sh                                   launcher.exe built from this tree
#   LAUNCHER=/path/to/launcher.exe bench/run_wine.sh    another build of it
#   RUNS=20 bench/run_wine.sh                           rounds (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
WIN_BUILD=$ROOT/build-windows-x64
RUNS=${RUNS:-10}
# Start-up varies most from run to run: it is timed this many times a round.
FRAME_RUNS=3
# After its first complete frame each program is left this long before the
# click that ends it: the launcher's start-up work (the theme) is under way by
# then, and its peak memory is read until it is gone.
HOLD_MS=2000
# Exit's label (960, 7680 twips, 975 x 255) at 96 DPI spans x 64..129 and
# y 512..529: its centre. The floor ends on a click anywhere.
EXIT_AT=96,520

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"

# shellcheck source=bench/wine_session.sh
. "$ROOT/bench/wine_session.sh"
LAUNCHER=$(realpath "${LAUNCHER:-$WIN_BUILD/launcher.exe}")
[ -f "$LAUNCHER" ] || die "no launcher.exe at $LAUNCHER"

# A first-edition game folder, and one whose theme is a FIFO nobody writes,
# which holds up for good any reader that waits for its data. (Wine 8's
# DirectShow file source takes it for an empty file: there the theme's open
# fails within a second instead.)
for game in game blocked; do
  wine_game_folder "$LAUNCHER" "$WORK/$game"
done
rm "$WORK/blocked/launch_res/dvremar1.mp3"
mkfifo "$WORK/blocked/launch_res/dvremar1.mp3"
mkdir -p "$WORK/floor"
cp "$FLOOR" "$WORK/floor/floor.exe"

declare -A FOLDER=([launcher]=$WORK/game [blocked]=$WORK/blocked [floor]=$WORK/floor)
declare -A EXE=([launcher]=launcher.exe [blocked]=launcher.exe [floor]=floor.exe)
declare -A TITLE=([launcher]=z [blocked]=z [floor]=floor)

# run_watched WHO OUT [frame_watch options]: one run of a program under
# frame_watch, started in its folder, its report in OUT. Every wait in
# frame_watch has a time-out: a program that never shows or never ends fails
# the run, which is said, and left out of the figures.
FAILED=$WORK/failed
: >"$FAILED"
run_watched() {
  local who=$1 out=$2
  shift 2
  (cd "${FOLDER[$who]}" &&
    "$WATCH" --title "${TITLE[$who]}" "$@" -- "$WINE" "${EXE[$who]}") >"$out" 2>"$WORK/watch.err" ||
    {
      note "$who: $(grep -m1 frame_watch: "$WORK/watch.err" || tail -n1 "$WORK/watch.err")"
      echo "$who" >>"$FAILED"
    }
  cat "$WORK/watch.err" >>"$WORK/$who.log"
}

VALUES=$WORK/values
mkdir -p "$VALUES"
# keep FIGURE WHO VALUE: one value of a figure; nothing for a failed run, but
# the figure's file says that it was tried.
keep() {
  touch "$VALUES/$1.$2"
  [ -n "$3" ] && echo "$3" >>"$VALUES/$1.$2"
  return 0
}
field() { awk -v k="$1" '$1 == k {print $2}' "$2"; }

LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
# The finished window of each, the picture its first frame must match: Wine's
# drawing of the launcher differs from the Linux renderer's, so it is taken
# from the program itself, once its window has been left alone for a second.
note "calibrating: the settled window of each"
for who in launcher floor; do
  run_watched $who "$WORK/out" --calibrate "$WORK/$who.ppm"
  [ -s "$WORK/$who.ppm" ] || die "no picture of the $who window to compare its runs with"
  size=$(head -c 20 "$WORK/$who.ppm" | sed -n 2p)
  [ "$size" = "800 598" ] || die "the $who window is ${size/ /x}, not 800x598"
  cp "$WORK/$who.ppm" "$WIN_BUILD/wine-bench-window-$who.ppm"
done

# keep_field FIGURE WHO KEY: the value of KEY in the last report, kept as FIGURE.
keep_field() { keep "$1" "$2" "$(field "$3" "$WORK/out")"; }

# A run that showed the window: its start-up figures.
keep_start() {
  local who=$1 map frame
  map=$(field map_ms "$WORK/out")
  frame=$(field frame_ms "$WORK/out")
  keep map "$who" "$map"
  keep frame "$who" "$frame"
  [ -n "$frame" ] || return 0
  keep unfinished_ms "$who" "$(awk -v m="$map" -v f="$frame" 'BEGIN {printf "%.1f", f - m}')"
  echo "$(field unfinished_black "$WORK/out") $(field unfinished_other "$WORK/out")" \
    >>"$VALUES/seen.$who"
}

# keep_end WHO AS SUFFIX: a run ended by a click, its figures kept for AS;
# and whether it ended as a program should.
UNCLEAN=$WORK/unclean
: >"$UNCLEAN"
keep_end() {
  keep_field "memory$3" "$2" vmhwm_mib
  keep_field "unmap$3" "$2" end_unmap_ms
  keep_field "end$3" "$2" end_ms
  grep -qx 'status exit 0' "$WORK/out" || echo "$1" >>"$UNCLEAN"
}

for i in $(seq "$RUNS"); do
  note "round $i of $RUNS"
  # Taking turns, so that other work on the machine weighs on both alike.
  for who in launcher floor; do
    # The first runs of a round are ended at once, by SIGTERM.
    for _ in $(seq $((FRAME_RUNS - 1))); do
      run_watched $who "$WORK/out" --reference "$WORK/$who.ppm" --unfinished
      keep_start $who
    done
    run_watched $who "$WORK/out" --reference "$WORK/$who.ppm" --unfinished \
      --hold "$HOLD_MS" --memory --end-click "$EXIT_AT"
    keep_start $who
    keep_end $who $who ""
  done
  run_watched blocked "$WORK/out" --reference "$WORK/launcher.ppm" --hold "$HOLD_MS" --memory \
    --end-click "$EXIT_AT"
  keep_end blocked launcher _blocked
done

# row TITLE FIGURE DECIMALS [RUNS TRIED]: median and range of the launcher's
# and the floor's.
row() {
  awk -v title="$1" -v decimals="$3" -v runs="${4:-$RUNS}" -v none=1 \
    -f "$ROOT/bench/table_row.awk" "$VALUES/$2.launcher" "$VALUES/$2.floor"
}
# seen_cell WHO: in how many of its runs that showed the window whole a
# capture had seen it unfinished.
seen_cell() {
  touch "$VALUES/seen.$1"
  awk '{ n++; if ($1 + $2 > 0) seen++; if ($1 > 0) black++; if ($2 > 0) other++ }
    END { printf "%d of %d (black %d, partly drawn %d)", seen, n, black, other }' "$VALUES/seen.$1"
}

{
  cpu=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)
  echo "## launcher.exe under Wine"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) × $cpu; Debian $(cat /etc/debian_version);"
  echo "$("$WINE" --version); Xvfb 1280x1024 at 96 DPI, no window manager."
  echo "Load average (1 min) $LOAD_BEFORE before the runs, $(cut -d' ' -f1 /proc/loadavg) after."
  echo "N = $RUNS rounds, the programs taking turns, each started $FRAME_RUNS times a round for its"
  echo "window and first frame, and once for each other figure: median, then (min–max)."
  echo
  echo "- launcher: \`$LAUNCHER\` in a first-edition game folder, its theme our"
  echo "  \`dvremar1.mp3\`, played into a PulseAudio null sink."
  echo "- floor: \`bench/floor_win32.c\`, a \`WS_POPUP\` window with an 800 × 598 client area at"
  echo "  \`CW_USEDEFAULT\`, filled with one colour on \`WM_PAINT\`; a click ends it."
  echo "- Each started by Wine's loader (\`wine64 PROGRAM.exe\`) with one Wine server up throughout."
  echo "  Times run from just before fork+exec. Window mapped: its MapNotify reaching the watcher."
  echo "  First complete frame: the X server's time of the window's last drawing (XDamage) before"
  echo "  a capture equal to its settled picture, taken once before the runs. Seen unfinished: a"
  echo "  capture, taken on the MapNotify and after each drawing, that was not the settled picture."
  echo "  Memory: VmHWM of the process that runs the .exe, read until it is gone."
  echo "  Exit: ${HOLD_MS} ms after the first complete frame the pointer rests on Exit (${EXIT_AT/,/, })"
  echo "  for 300 ms, then a left click; timed until the window is unmapped and the process gone."
  echo "- Theme a FIFO: \`launch_res/dvremar1.mp3\` is a FIFO nobody writes."
  echo
  echo "| figure | launcher.exe (median, range) | floor (median, range) | launcher/floor |"
  echo "|---|---|---|---|"
  row "exec → window mapped (ms)" map 1 $((RUNS * FRAME_RUNS))
  row "exec → first complete frame (ms)" frame 1 $((RUNS * FRAME_RUNS))
  row "window mapped → first complete frame: shown unfinished (ms)" unfinished_ms 1 \
    $((RUNS * FRAME_RUNS))
  echo "| runs with the window seen unfinished after it was mapped | $(seen_cell launcher) |" \
    "$(seen_cell floor) | n/a |"
  row "peak resident memory, VmHWM (MiB)" memory 1
  row "click on Exit → window unmapped (ms)" unmap 0
  row "click on Exit → process gone (ms)" end 0
  row "theme a FIFO: peak resident memory, VmHWM (MiB)" memory_blocked 1
  row "theme a FIFO: click on Exit → window unmapped (ms)" unmap_blocked 0
  row "theme a FIFO: click on Exit → process gone (ms)" end_blocked 0
  # Before it unmaps a window, Wine waits up to 2 s for a window manager to
  # have taken it: without one, that wait is most of the floor's Exit.
  if awk '{ v[NR] = $1 } END { exit !(NR > 0 && v[int((NR + 1) / 2)] > 1000) }' \
    <(sort -n "$VALUES/unmap.floor"); then
    echo
    echo "Exit: before it unmaps a window, Wine's X11 driver waits up to 2 s for a window manager"
    echo "to have taken it (WM_STATE); with none on this Xvfb it waits them out (WINEDEBUG=fixme+event:"
    echo "\"wait_for_withdrawn_state ... wait timed out\"). The floor pays it too."
  fi
  failed=$(wc -l <"$FAILED")
  unclean=$(wc -l <"$UNCLEAN")
  if [ "$failed" -gt 0 ]; then
    echo
    echo "WARNING: $failed runs failed: $(sort "$FAILED" | uniq -c | xargs)."
  fi
  if [ "$unclean" -gt 0 ]; then
    echo
    echo "WARNING: $unclean runs did not end with status 0 after Exit: $(sort "$UNCLEAN" | uniq -c | xargs)."
  fi
} >"$WORK/results.md"
cp "$WORK/results.md" "$WIN_BUILD/wine-bench-results.md"
cat "$WORK/results.md"
