#!/usr/bin/env bash
# The launcher's memory on Wayland after its output's scale went up and came
# back: in one headless sway of our own, a fresh start at scale 1 is read
# (resident now, and the peak since start), then the output's scale goes
# 1 → 3 → 1 CYCLES times while the launcher runs, each step waited for until
# its frame at that scale is committed, and the same is read at scale 1
# again: resident now, the peak since start (which saw scale 3), and the
# peak over the 2 s after the peak was reset (/proc/PID/clear_refs), the
# launcher at rest at scale 1 meanwhile. Figures in MiB, from /proc/PID/status.
# Prints a Markdown table and writes it to $BUILD/bench-wl-scale-memory.md.
#
#   bench/wl_scale_memory.sh                              the launcher of build-bench/
#   LAUNCHER=/path/to/launcher bench/wl_scale_memory.sh   another build of it
#   CYCLES=5 bench/wl_scale_memory.sh                     changes (default 20)
#   RUNS=3 bench/wl_scale_memory.sh                       fresh starts measured (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$(realpath "${BUILD:-$ROOT/build-bench}")
CYCLES=${CYCLES:-20}
RUNS=${RUNS:-3}

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $CYCLES =~ ^[1-9][0-9]*$ ]] || die "CYCLES must be a whole number above 0, not '$CYCLES'"
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
LAUNCHER=$(realpath "${LAUNCHER:-$BUILD/launcher}")
[ -x "$LAUNCHER" ] || die "no launcher at $LAUNCHER (scripts/setup.sh bench builds one)"
command -v sway >/dev/null || die "no sway (scripts/setup.sh bench installs it)"
wayland_session_setup

SWAY_PID=
PROGRAM_PID=
stop_session() {
  end_process "$PROGRAM_PID" KILL
  end_process "$SWAY_PID"
}

sway_ipc() { find "$WORK/runtime" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit; }
sway_ipc_listening() { [ -n "$(sway_ipc)" ]; }

# One output of 3840 x 3072 pixels, so that the layout at scale 3 still
# holds the window (1280 x 1024); no Xwayland.
start_scale_sway() {
  local runtime=$WORK/runtime
  make_runtime_dir sway
  cat >"$runtime/config" <<CONFIG
output HEADLESS-1 mode 3840x3072 position 0 0 scale 1
default_border none
default_floating_border none
xwayland disable
CONFIG
  chown --reference="$runtime" "$runtime/config"
  # shellcheck disable=SC2154 # set by wayland_session_setup (tests/e2e/session_common.sh)
  "${as_session_user[@]}" "${session_env[@]}" "${wlroots_headless[@]}" \
    sway -c "$runtime/config" >"$WORK/sway.log" 2>&1 &
  SWAY_PID=$!
  wait_until 200 wayland_listening || die "sway did not start: $(cat "$WORK/sway.log")"
  wait_until 200 sway_ipc_listening || die "no sway IPC socket: $(cat "$WORK/sway.log")"
  SWAYSOCK=$(sway_ipc)
  export SWAYSOCK
  use_wayland_display "$(wayland_socket)"
}
start_scale_sway
export SDL_AUDIODRIVER=dummy
GAME=$WORK/game
make_game_folder "$LAUNCHER" "$GAME"
LOG=$WORK/launcher.log

# How many frames of W x H pixels ($1) the launcher has committed so far:
# buffers made at that size, then attached and committed (WAYLAND_DEBUG).
frames_at() {
  awk -v want="$1" '
    /-> wl_shm_pool[@#][0-9]+\.create_buffer\(/ {
      split(substr($0, index($0, "create_buffer(") + 14), a, /[ ,()]+/)
      match($0, /wl_buffer[@#][0-9]+/); size[substr($0, RSTART + 10, RLENGTH - 10)] = a[5] "x" a[6]
    }
    /-> wl_surface[@#][0-9]+\.attach\(wl_buffer/ {
      match($0, /wl_buffer[@#][0-9]+/); attached = size[substr($0, RSTART + 10, RLENGTH - 10)]
    }
    /-> wl_surface[@#][0-9]+\.commit\(\)/ && attached != "" { if (attached == want) n++; attached = "" }
    END { print n + 0 }' "$LOG"
}

# Waits up to 10 s for one more frame of $1 pixels than $2.
wait_for_frame() {
  for _ in $(seq 200); do
    [ "$(frames_at "$1")" -gt "$2" ] && return 0
    sleep 0.05
  done
  die "no frame of $1 pixels: $(grep -v '^\[' "$LOG" | tail -n 5)"
}

# status_mib FIELD: /proc/PID/status's FIELD of the launcher, in MiB.
status_mib() {
  awk -v field="$1:" '$1 == field { printf "%.1f", $2 / 1024 }' "/proc/$PROGRAM_PID/status"
}

start_launcher() {
  : >"$LOG"
  (cd "$GAME" && PATH=/usr/bin:/bin WAYLAND_DEBUG=1 exec ./launcher 2>"$LOG") &
  PROGRAM_PID=$!
  wait_for_frame 800x598 0
  # The theme's device opened, the controllers started: what a player's
  # launcher holds at rest.
  sleep 2
}

end_launcher() {
  end_process "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

# set_scale S: the output's scale, and the launcher's frame at it waited for.
set_scale() {
  local size before
  size=$((800 * $1))x$((598 * $1))
  before=$(frames_at "$size")
  swaymsg -q output HEADLESS-1 scale "$1" || die "cannot set sway's scale to $1"
  wait_for_frame "$size" "$before"
}

VALUES=$WORK/values
mkdir -p "$VALUES"
keep() { echo "$2" >>"$VALUES/$1"; }

for i in $(seq "$RUNS"); do
  note "fresh start $i of $RUNS"
  start_launcher
  keep fresh.rss "$(status_mib VmRSS)"
  keep fresh.anon "$(status_mib RssAnon)"
  keep fresh.shmem "$(status_mib RssShmem)"
  keep fresh.hwm "$(status_mib VmHWM)"
  end_launcher
done

for i in $(seq "$RUNS"); do
  note "$CYCLES changes 1 → 3 → 1, run $i of $RUNS"
  start_launcher
  for _ in $(seq "$CYCLES"); do
    set_scale 3
    set_scale 1
  done
  sleep 2
  keep cycled.rss "$(status_mib VmRSS)"
  keep cycled.anon "$(status_mib RssAnon)"
  keep cycled.shmem "$(status_mib RssShmem)"
  keep cycled.hwm "$(status_mib VmHWM)"
  # The peak from here on, at rest at scale 1.
  echo 5 >"/proc/$PROGRAM_PID/clear_refs"
  sleep 2
  keep cycled.hwm_reset "$(status_mib VmHWM)"
  end_launcher
done

# median FILE: the median of its lines, with the range: "M (MIN–MAX)".
median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f (%.1f–%.1f)", m, v[1], v[NR] }'
}
row() { echo "| $1 | $(median "$VALUES/$2") | $(median "$VALUES/$3") |"; }

{
  echo "## The launcher's memory at scale 1 after sway's scale went 1 → 3 → 1"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); sway $(dpkg-query -W -f='${Version}' sway), headless (pixman),"
  echo "one output of 3840 × 3072; \`$LAUNCHER\` in a first-edition game folder,"
  echo "SDL_AUDIODRIVER=dummy, WAYLAND_DEBUG=1 (its log tells when each frame is out)."
  echo "$RUNS runs each: median (min–max), MiB from /proc/PID/status, read 2 s after the"
  echo "last frame; after $CYCLES changes 1 → 3 → 1, each step's frame waited for."
  echo
  echo "| MiB | fresh start at scale 1 | after $CYCLES × 1 → 3 → 1 |"
  echo "|---|---|---|"
  row "resident (VmRSS)" fresh.rss cycled.rss
  row "of which anonymous (RssAnon)" fresh.anon cycled.anon
  row "of which shared memory: the window's buffers (RssShmem)" fresh.shmem cycled.shmem
  row "peak resident since start (VmHWM)" fresh.hwm cycled.hwm
  echo "| peak resident over the next 2 s at scale 1 (VmHWM after clear_refs) | – | $(median "$VALUES/cycled.hwm_reset") |"
} >"$WORK/results.md"
mkdir -p "$BUILD"
cp "$WORK/results.md" "$BUILD/bench-wl-scale-memory.md"
cat "$WORK/results.md"
