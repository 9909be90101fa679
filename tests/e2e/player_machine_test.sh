#!/usr/bin/env bash
# The launcher on a player's machine as it is: a working directory removed
# under it, a theme folder copied from Windows media, no session bus; and what
# the programs it starts receive from it.
# Usage: player_machine_test.sh LAUNCHER ASSETS_DIR CHILD_PROBE
set -euo pipefail

LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
CHILD_PROBE=$(realpath "$3")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

# Waits up to 10 s for file $1 to exist.
wait_for_file() {
  for _ in $(seq 200); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

start_xvfb

# --- The working directory removed while the launcher runs: the tools are
# still found beside the launcher and in PATH, and a missing game is a box.
GAME=$WORK/removed-cwd
make_game_folder "$GAME"
make_stub "$GAME/dvconfig.exe"
mkdir -p "$WORK/bin" "$WORK/cwd"
make_stub "$WORK/bin/dvupdate.exe"
: >"$RECORD"
LAUNCHER_EXE=$GAME/launcher start_launcher "$WORK/cwd" PATH="$WORK/bin:/usr/bin:/bin"
rmdir "$WORK/cwd"
click configure
wait_for_records 1 "Configure Game with the working directory removed"
click update
wait_for_records 2 "Update Game with the working directory removed"
expect_record $'dvconfig.exe 0\ndvupdate.exe 0' "working directory removed"
click play
box=$(wait_for_window "DvRemar Executable Error") ||
  fail "Play Game with the working directory removed: no box; $(cat "$WORK/launcher.log")"
expect_running "working directory removed, box shown"
dismiss_box "$box"
click exit
expect_exit_0 "Exit with the working directory removed"
echo "PASS: with the working directory removed, tools start from the launcher's folder and PATH"

# --- A started program holds the standard descriptors only, every signal at
# its default, and the environment the launcher was started with.
GAME=$WORK/probe
make_game_folder "$GAME"
cp "$CHILD_PROBE" "$GAME/dvconfig.exe"
# The launcher names its own session bus and Compose table; the player's own
# Compose table must still reach the program.
start_launcher "$GAME" -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK" \
  XCOMPOSEFILE="$WORK/player.XCompose" CHILD_PROBE_OUT="$WORK/probe.out" \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
tr '\0' '\n' <"/proc/$LAUNCHER_PID/environ" | sort >"$WORK/launcher.env"
click configure
wait_for_file "$WORK/probe.out" || fail "the probe never ran: $(cat "$WORK/launcher.log")"
fds=$(sed -n 1p "$WORK/probe.out")
[ "$fds" = "fds 0 1 2" ] || fail "started program holds [$fds], not descriptors 0 1 2 only"
echo "PASS: a started program holds descriptors 0, 1 and 2 only"
ignored=$(sed -n 2p "$WORK/probe.out")
[ "$ignored" = ignored ] || fail "started program starts with signals ignored: [$ignored]"
echo "PASS: a started program starts with no signal ignored"
tail -n +3 "$WORK/probe.out" | sort | diff "$WORK/launcher.env" - >&2 ||
  fail "started program's environment differs from the launcher's (above)"
echo "PASS: a started program gets the environment the launcher was started with"
click exit
expect_exit_0 "Exit after the probe"

# --- No session bus: start-up forks nothing (libdbus would fork dbus-launch
# while the picture and font workers run); threads only.
GAME=$WORK/no-bus
make_game_folder "$GAME" dvremar.exe
LAUNCH_WITH=(strace -f -qq -e trace=fork,vfork,clone,clone3 -o "$WORK/trace")
# LeakSanitizer, in a sanitizer build, cannot work under ptrace.
start_launcher "$GAME" -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
LAUNCH_WITH=()
click exit
expect_exit_0 "Exit under strace"
grep -q CLONE_THREAD "$WORK/trace" || fail "strace saw no threads: $(cat "$WORK/trace")"
forks=$(grep -v CLONE_THREAD "$WORK/trace" | grep -E 'fork|clone' || true)
[ -z "$forks" ] || fail "start-up forked: $forks"
echo "PASS: with no session bus, start-up forks no process"

# --- A theme folder copied from Windows media: Launch_Res/DVREMAR1.MP3.
GAME=$WORK/upper-case
make_game_folder "$GAME" dvremar.exe
mv "$GAME/launch_res/dvremar1.mp3" "$GAME/launch_res/DVREMAR1.MP3"
mv "$GAME/launch_res" "$GAME/Launch_Res"
start_launcher "$GAME" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/theme.raw"
heard=
for _ in $(seq 200); do
  # Not there yet, or cut short by head: both only mean "not yet" here.
  heard=$({ tr -d '\0' <"$WORK/theme.raw" 2>/dev/null || true; } | head -c 1 | wc -c)
  [ "$heard" -gt 0 ] && break
  sleep 0.05
done
[ "$heard" -gt 0 ] || fail "Launch_Res/DVREMAR1.MP3: nothing audible reached the audio device"
click exit
expect_exit_0 "Exit with Launch_Res"
echo "PASS: the theme plays from Launch_Res/DVREMAR1.MP3"
