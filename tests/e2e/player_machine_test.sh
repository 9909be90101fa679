#!/usr/bin/env bash
# The launcher on a player's machine as it is: a working directory removed
# under it, a task limit, a theme folder copied from Windows media, no session
# bus; and what the programs it starts receive from it.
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
tail -n +4 "$WORK/probe.out" | sort | diff "$WORK/launcher.env" - >&2 ||
  fail "started program's environment differs from the launcher's (above)"
echo "PASS: a started program gets the environment the launcher was started with"
click exit
expect_exit_0 "Exit after the probe"

# --- Started with descriptors 0, 1 and 2 closed (launcher <&- >&- 2>&-):
# the launcher puts /dev/null there before the display connection, a font or
# the theme can take them, so that no library message lands in the X
# connection and no started program gets a font file for its output.
GAME=$WORK/closed-stdio
make_game_folder "$GAME"
cp "$CHILD_PROBE" "$GAME/dvconfig.exe"
make_stub "$GAME/dvupdate.exe"
: >"$RECORD"
# shellcheck disable=SC2016 # the inner shell expands "$@"
LAUNCH_WITH=(sh -c 'exec "$@" <&- >&- 2>&-' closed)
start_launcher "$GAME" CHILD_PROBE_OUT="$WORK/closed.out"
LAUNCH_WITH=()
# What descriptors 0, 1 and 2 of process $1 are.
standard_descriptors() {
  local fd
  for fd in 0 1 2; do readlink "/proc/$1/fd/$fd" || echo closed; done | paste -sd ' '
}
own=$(standard_descriptors "$LAUNCHER_PID")
[ "$own" = "/dev/null /dev/null /dev/null" ] || fail "started with 0-2 closed, the launcher holds [$own] there"
click configure
wait_for_file "$WORK/closed.out" || fail "with 0-2 closed, the probe never ran"
stdio=$(sed -n 3p "$WORK/closed.out")
[ "$stdio" = "stdio /dev/null /dev/null /dev/null" ] ||
  fail "with the launcher's 0-2 closed, the started program got [$stdio]"
expect_serving "started with 0-2 closed" 1
click exit
expect_exit_0 "Exit when started with 0-2 closed"
echo "PASS: started with descriptors 0-2 closed, the launcher and the programs it starts hold /dev/null there"

# --- A task limit (RLIMIT_NPROC) that leaves room for a started program but
# not for a thread to wait for it: the program runs, the launcher stays, and
# the program is reaped at the next start, which it would otherwise block.
# The limit binds no root process, and it counts all tasks of the user: as
# root the launcher runs as launcher-test, where nothing else runs.
if [ "$(id -u)" -eq 0 ]; then
  TEST_USER=${LAUNCHER_TEST_USER:-launcher-test}
  id "$TEST_USER" >/dev/null 2>&1 || fail "no user $TEST_USER (scripts/setup.sh makes it)"
  AS_TEST_USER=(setpriv "--reuid=$TEST_USER" "--regid=$TEST_USER" --clear-groups)
  GAME=$WORK/task-limit
  make_game_folder "$GAME"
  # No theme: no audio thread comes and goes while the limit is set.
  rm -r "$GAME/launch_res"
  cp "$CHILD_PROBE" "$GAME/dvconfig.exe"
  mkdir -m 777 "$WORK/limited"
  chmod 711 "$WORK"
  LAUNCH_WITH=("${AS_TEST_USER[@]}")
  start_launcher "$GAME" CHILD_PROBE_OUT="$WORK/limited/probe.out"
  LAUNCH_WITH=()
  # The user's tasks once the start-up workers are done.
  tasks=0 same=0
  for _ in $(seq 100); do
    now=$(ps -L -U "$TEST_USER" -o lwp= | wc -l || true)
    if [ "$now" -eq "$tasks" ]; then same=$((same + 1)); else tasks=$now same=0; fi
    [ "$same" -ge 10 ] && break
    sleep 0.1
  done
  # Only the launcher's own user may read and lower its limit here: root may
  # lack CAP_SYS_RESOURCE.
  task_limit() { "${AS_TEST_USER[@]}" prlimit --pid "$LAUNCHER_PID" "$@"; }
  set_task_limit() { task_limit "--nproc=$1:"; }
  unlimited=$(task_limit --nproc --output SOFT --noheadings | tr -d ' ')
  set_task_limit $((tasks + 1))
  # The launcher's children as "PID STATE" lines.
  children() { ps --ppid "$LAUNCHER_PID" -o pid=,stat= || true; }
  # Clicks Configure Game and waits for the probe it starts to report.
  configure_probe() {
    rm -f "$WORK/limited/probe.out"
    click configure
    wait_for_file "$WORK/limited/probe.out" ||
      fail "$1: the program never ran: $(cat "$WORK/launcher.log")"
    expect_running "$1"
  }
  # Waits up to 10 s for the launcher's children to be exactly $1.
  expect_children() {
    for _ in $(seq 200); do
      [ "$(children | awk '{print $1, substr($2, 1, 1)}')" = "$1" ] && return 0
      sleep 0.05
    done
    fail "$2: the launcher's children are [$(children)], expected [$1]"
  }

  configure_probe "Configure Game at the task limit"
  first=$(children | awk '{print $1}')
  [ -n "$first" ] || fail "the started program is no child of the launcher"
  # Nothing waits for it: the limit left no room for a thread, so it stays
  # a zombie until the next start; anything else means the limit did not bite.
  expect_children "$first Z" "the program started at the task limit, ended"
  configure_probe "Configure Game again at the task limit"
  second=$(children | awk '$1 != '"$first"' {print $1}')
  expect_children "$second Z" "the second program started at the task limit, ended"
  set_task_limit "$unlimited"
  configure_probe "Configure Game with the limit lifted"
  expect_children "" "the program started with the limit lifted, ended"
  click exit
  expect_exit_0 "Exit after the task limit"
  echo "PASS: at a task limit a started program runs, the launcher stays, and no zombie remains"
else
  echo "SKIP: the task limit binds an ordinary user only; run as root to switch to one"
fi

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
