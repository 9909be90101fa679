#!/usr/bin/env bash
# What a connected controller left alone costs launcher.exe under Wine: its CPU
# time (utime+stime, 10 ms ticks) over 5 s while idle, once the window shows,
# with no controller and with a stand-in xinput1_4.dll reporting one connected
# pad (bench/xinput_stand_in.c), taking turns. No theme: the music's end is not
# waited for. Prints the medians.
#
#   bench/pad_cpu_wine.sh         RUNS=5 by default
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
# shellcheck disable=SC2034 # read by bench/session.sh
BUILD=$ROOT/build-bench
WIN_BUILD=$ROOT/build-windows-x64
RUNS=${RUNS:-5}

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
scripts/setup.sh windows-x64 >&2
scripts/install-missing.sh gcc-mingw-w64-x86-64-posix >&2
LAUNCHER=$WIN_BUILD/launcher.exe
[ -f "$LAUNCHER" ] || die "no launcher.exe at $LAUNCHER"

WINE_RUN=$ROOT/tests/windows/wine_run.sh
PREFIX=$WIN_BUILD/wine-bench-prefix
trap '"$WINE_RUN" "$PREFIX" --stop; cleanup' EXIT
start_bench_xvfb 1280x1024
"$WINE_RUN" "$PREFIX" --stop
timeout 600 "$WINE_RUN" "$PREFIX" cmd /c exit </dev/null >"$WORK/wine-start.log" 2>&1 ||
  die "Wine did not start: $(tail -n5 "$WORK/wine-start.log")"
export WINEPREFIX=$PREFIX WINEARCH=win64 WINEDEBUG=-all
# The stand-in, where it lies beside the launcher, before Wine's own.
export WINEDLLOVERRIDES="mscoree,mshtml=;xinput1_4=n,b"

for case in none pad; do
  mkdir -p "$WORK/$case"
  cp "$LAUNCHER" "$WORK/$case/launcher.exe"
  : >"$WORK/$case/dvremar.exe"
done
x86_64-w64-mingw32-gcc -std=c11 -O2 -s -shared -o "$WORK/pad/xinput1_4.dll" \
  "$ROOT/bench/xinput_stand_in.c"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for run in $(seq "$RUNS"); do
  note "run $run of $RUNS"
  for case in none pad; do
    (cd "$WORK/$case" && exec /usr/lib/wine/wine64 launcher.exe) >/dev/null 2>&1 &
    pid=$!
    sleep 3
    before=$(ticks "$pid")
    sleep 5
    echo $(($(ticks "$pid") - before)) >>"$WORK/ticks.$case"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "CPU of launcher.exe, idle 3–8 s after its start (ms, median of $RUNS; $("/usr/lib/wine/wine64" --version))"
echo "- no controller: $(($(median "$WORK/ticks.none") * 10))"
echo "- a connected pad left alone (stand-in xinput1_4.dll): $(($(median "$WORK/ticks.pad") * 10))"
