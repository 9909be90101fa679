# Sourced by the end-to-end tests after the display's helpers (WORK, fail,
# LAUNCHER_PID), under X11 and Wayland alike: game folders, stub programs that
# leave a line in a record file, and the launcher's life.

RECORD=$WORK/record
: >"$RECORD"

# A game folder with the launcher and its music; extra arguments are files to add.
make_game_folder() {
  local dir=$1
  shift
  mkdir -p "$dir/launch_res"
  cp "$LAUNCHER" "$dir/launcher"
  cp "$ASSETS"/dvremar1.mp3 "$ASSETS"/dvremar2.mp3 "$dir/launch_res/"
  for f in "$@"; do : >"$dir/$f"; done
}

# A stub program: one line "NAME ARGC" in the record, then it is done.
make_stub() {
  cat >"$1" <<STUB
#!/bin/sh
echo "\$(basename "\$0") \$#" >>"$RECORD"
STUB
  chmod +x "$1"
}

# Running, that is: neither gone nor a zombie waiting for us to collect it.
is_running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

expect_running() {
  is_running "$LAUNCHER_PID" || fail "$1: launcher is gone: $(cat "$WORK/launcher.log")"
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

# The stub processes (scripts named *.exe below $WORK) write their line as
# they end; once none is left the record is complete. Each one was already running when the launcher moved
# on to its next event, so this settles every click made so far.
wait_stubs_done() {
  local busy f args
  for _ in $(seq 200); do
    busy=
    # Read with builtins only: a grep for the path would find itself.
    for f in /proc/[0-9]*/cmdline; do
      [ "$f" = "/proc/$LAUNCHER_PID/cmdline" ] && continue  # it may run from there too
      mapfile -d '' -t args 2>/dev/null <"$f" || continue  # it may have ended
      if [[ " ${args[*],,} " == *" ${WORK,,}/"*".exe "* ]]; then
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

# Whether the picture $2 shows what the PNG $1 does: the same size, and all
# but a few pixels alike (fonts and pictures go through other hands on the
# way to the screen).
expect_picture() {
  local want have differ pixels
  want=$(identify -format '%wx%h' "$1")
  have=$(identify -format '%wx%h' "$2")
  [ "$want" = "$have" ] || fail "$3: the window shows ${have} pixels, not ${want}"
  # compare says how many pixels differ, on standard error, and fails when any do.
  differ=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1) || true
  pixels=$(( ${want%x*} * ${want#*x} ))
  # Large counts come as 1.17612e+06.
  [[ "$differ" =~ ^[0-9.]+e\+[0-9]+$ ]] && differ=$(printf '%.0f' "$differ")
  [[ "$differ" =~ ^[0-9]+$ ]] || fail "$3: cannot compare: $differ"
  [ $((differ * 1000)) -le "$pixels" ] || fail "$3: $differ of $pixels pixels differ from $1"
}

# expect_picture for a window that may still be drawing (its pictures
# prepared anew for a new size): captures it into $2 with the command after
# $3 until it shows $1, for up to 10 s.
expect_picture_soon() {
  local want=$1 have=$2 what=$3 start=$EPOCHREALTIME
  shift 3
  # Timed rather than counted: a capture and a comparison take a while
  # themselves, and more under load.
  while [ "$(elapsed_ms "$start")" -lt 10000 ]; do
    "$@" "$have"
    (expect_picture "$want" "$have" "$what") 2>/dev/null && return 0
    sleep 0.1
  done
  "$@" "$have"
  expect_picture "$want" "$have" "$what"
}
