# Sourced by the end-to-end tests after xvfb.sh: the launcher started in game
# folders, clicked, and the stub programs it starts.

RECORD=$WORK/record
: >"$RECORD"

# Label centres in the client area; Label2 and Label4 are clicked clear of
# where the rectangles overlap.
declare -A AT=(
  [play]="100 452"
  [configure]="100 477"
  [update]="100 500"
  [exit]="96 520"
  [caption]="44 590"
)

# A stub program: one line "NAME ARGC" in the record, then it is done.
make_stub() {
  cat >"$1" <<EOF
#!/bin/sh
echo "\$(basename "\$0") \$#" >>"$RECORD"
EOF
  chmod +x "$1"
}

# Running, that is: neither gone nor a zombie waiting for us to collect it.
is_running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Milliseconds since $1, an EPOCHREALTIME reading.
elapsed_ms() {
  local now=$EPOCHREALTIME
  echo $(((10#${now/./} - 10#${1/./}) / 1000))
}

# Waits up to $2 seconds (10 by default) for the launcher to end and checks
# its exit status; ENDED_MS is how long it took from the call.
expect_exit_0() {
  local limit=${2:-10} start=$EPOCHREALTIME rc
  while is_running "$LAUNCHER_PID"; do
    [ "$(elapsed_ms "$start")" -lt $((limit * 1000)) ] ||
      fail "$1: launcher still running after ${limit} s"
    sleep 0.01
  done
  ENDED_MS=$(elapsed_ms "$start")
  rc=0
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 0 ] || fail "$1: launcher exited with status $rc: $(cat "$WORK/launcher.log")"
}

expect_running() {
  is_running "$LAUNCHER_PID" || fail "$1: launcher is gone: $(cat "$WORK/launcher.log")"
}

# A launcher about to end may still be there for a moment: proof that it stays
# is one more click it answers, Update Game, started as record line $2.
expect_serving() {
  click update
  wait_for_records "$2" "$1: Update Game afterwards"
  expect_running "$1"
}

# Starts the launcher in folder $1, with the environment changes that follow
# (as env takes them: -u options first), and sets WIN to its window and WIN_X/WIN_Y to the
# window's position on the screen. LAUNCHER_EXE names another launcher than
# the folder's own; LAUNCH_WITH is a command to run it under.
LAUNCHER_EXE=./launcher
LAUNCH_WITH=()
start_launcher() {
  local dir=$1
  shift
  # A bare PATH, so that no stray program of the same name is found there.
  # SIGINT as a desktop leaves it, not ignored as for a background job.
  (cd "$dir" && export PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy &&
    exec env --default-signal=INT "$@" "${LAUNCH_WITH[@]}" "$LAUNCHER_EXE" 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  WIN=$(wait_for_window) ||
    fail "no window appeared: $(cat "$WORK/launcher.log"; cat "$WORK/xvfb.log")"
  read -r WIN_X WIN_Y < <(xwininfo -id "$WIN" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
}

click() {
  local x y
  read -r x y <<<"${AT[$1]}"
  xdotool mousemove $((WIN_X + x)) $((WIN_Y + y)) click 1
}

top_level_windows() {
  xwininfo -root -children | awk '/^ +0x/ {print $1}' | sort
}

# Whether the window is still mapped; a destroyed window counts as gone.
is_shown() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Presses Return in the box and waits up to 10 s for it to go away.
dismiss_box() {
  # No window manager hands the box the keyboard; the launcher's window may
  # hold the focus, so give it to the box ourselves.
  xdotool windowfocus "$1"
  xdotool key Return
  for _ in $(seq 200); do
    is_shown "$1" || return 0
    sleep 0.05
  done
  fail "box $1 is still open after Return"
}

# Whether the click point of label $1 lies on window $2, where the click
# would reach that window and not the launcher.
covers_label() {
  local x y
  read -r x y <<<"${AT[$1]}"
  xwininfo -id "$2" | awk -v px=$((WIN_X + x)) -v py=$((WIN_Y + y)) '
    /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2}
    END {exit !(px >= x && px < x + w && py >= y && py < y + h)}'
}

# The stub processes write their line as they end; once none is left the
# record is complete. Each one was already running when the launcher moved
# on to its next event, so this settles every click made so far.
wait_stubs_done() {
  local busy f args
  for _ in $(seq 200); do
    busy=
    # Read with builtins only: a grep for the path would find itself.
    for f in /proc/[0-9]*/cmdline; do
      [ "$f" = "/proc/$LAUNCHER_PID/cmdline" ] && continue  # it may run from there too
      mapfile -d '' -t args 2>/dev/null <"$f" || continue  # it may have ended
      if [[ " ${args[*]} " == *" $WORK/"* ]]; then
        busy=1
        break
      fi
    done
    [ -z "$busy" ] && return 0
    sleep 0.05
  done
  fail "stub programs still running"
}

# Waits up to 10 s for the record to hold $1 lines.
wait_for_records() {
  for _ in $(seq 200); do
    [ "$(wc -l <"$RECORD")" -ge "$1" ] && break
    sleep 0.05
  done
  [ "$(wc -l <"$RECORD")" -ge "$1" ] || fail "$2: expected $1 records, have: $(cat "$RECORD")"
  wait_stubs_done
}

expect_record() {
  local have
  have=$(cat "$RECORD")
  [ "$have" = "$1" ] || fail "$2: record is [$have], expected [$1]"
}
