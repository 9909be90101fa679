# Sourced by the end-to-end tests after the display's helpers (WORK, fail,
# LAUNCHER_PID): game folders, stub programs that leave a line in a record
# file, and the launcher's life.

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

# Waits up to 10 s for the launcher to end and checks its exit status.
expect_exit_0() {
  local rc
  for _ in $(seq 200); do
    is_running "$LAUNCHER_PID" || break
    sleep 0.05
  done
  is_running "$LAUNCHER_PID" && fail "$1: launcher still running"
  rc=0
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 0 ] || fail "$1: launcher exited with status $rc: $(cat "$WORK/launcher.log")"
}

# Waits up to 10 s for the record to hold $1 lines, and for the stubs (in
# game folders $WORK/game*) to end.
wait_for_records() {
  for _ in $(seq 200); do
    [ "$(wc -l <"$RECORD")" -ge "$1" ] && break
    sleep 0.05
  done
  [ "$(wc -l <"$RECORD")" -ge "$1" ] || fail "$2: expected $1 records, have: $(cat "$RECORD")"
  for _ in $(seq 200); do
    pgrep -f "$WORK/game" >/dev/null || return 0
    sleep 0.05
  done
  fail "stub programs still running"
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
  [[ "$differ" =~ ^[0-9]+$ ]] || fail "$3: cannot compare: $differ"
  [ $((differ * 1000)) -le "$pixels" ] || fail "$3: $differ of $pixels pixels differ from $1"
}
