# shellcheck shell=bash
# The Wine benchmarks' common ground, sourced after bench/session.sh:
# launcher.exe's build, the floor (bench/floor_win32.c) built as FLOOR, an X
# server and an audio sink of their own, and one Wine server kept up in a
# prefix of the benchmarks' own, with WINE and the environment that starts a
# program through Wine's loader. Expects ROOT and WIN_BUILD.

# launcher.exe, Wine and the audio sink; frame_watch with its X libraries.
scripts/setup.sh windows-x64 >&2
scripts/setup.sh bench >&2
scripts/install-missing.sh gcc-mingw-w64-x86-64-posix >&2
# shellcheck disable=SC2034 # the sourcing script runs these
WATCH=$ROOT/build-bench/bench/frame_watch
mkdir -p "$WIN_BUILD/bench"
FLOOR=$WIN_BUILD/bench/floor.exe
x86_64-w64-mingw32-gcc -std=c11 -O2 -s -Wall -Wextra -municode -mwindows -o "$FLOOR" \
  "$ROOT/bench/floor_win32.c"

# The Wine server and the audio sink are ours to end, before the X server
# they talk to goes (cleanup, from tests/e2e/xvfb.sh).
WINE_RUN=$ROOT/tests/windows/wine_run.sh
AUDIO_SINK=$ROOT/tests/windows/audio_sink.sh
# A prefix of its own: the Windows tests stop their Wine server whenever they
# end, and must not stop ours.
PREFIX=$WIN_BUILD/wine-bench-prefix
trap '"$WINE_RUN" "$PREFIX" --stop; "$AUDIO_SINK" stop "$WORK/sink"; cleanup' EXIT

start_bench_xvfb 1280x1024
# A player has a sound card: Wine plays the theme into a PulseAudio sink of
# our own, so that it opens an audio device and decodes as it would there.
"$AUDIO_SINK" start "$WORK/sink" >&2 || die "no audio sink"
export PULSE_SERVER=unix:$WORK/sink/native

# A Wine server left from an earlier run would show windows on another display.
"$WINE_RUN" "$PREFIX" --stop
note "starting Wine (the first run makes its prefix, which takes minutes)"
timeout 600 "$WINE_RUN" "$PREFIX" cmd /c exit </dev/null >"$WORK/wine-start.log" 2>&1 ||
  die "Wine did not start: $(tail -n5 "$WORK/wine-start.log")"

# The programs are started by Wine's loader itself, with the settings
# tests/windows/wine_run.sh gives it, as a double-click starts them with Wine
# already up: wine_run.sh first runs a whole `wine cmd /c exit` of its own,
# which would be timed as the program's start.
export WINEPREFIX=$PREFIX WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# shellcheck disable=SC2034
WINE=/usr/lib/wine/wine64

# wine_game_folder LAUNCHER_EXE FOLDER: a first-edition game folder, with our
# theme.
wine_game_folder() {
  mkdir -p "$2/launch_res"
  cp "$1" "$2/launcher.exe"
  : >"$2/dvremar.exe"
  cp "$ROOT/assets/dvremar1.mp3" "$2/launch_res/"
}
