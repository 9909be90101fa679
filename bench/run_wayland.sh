#!/usr/bin/env bash
# Times the launcher's first frame on Wayland beside the floor there
# (bench/wl_floor.c: plain libwayland-client mapping the same 800 × 598
# toplevel with a picture it drew in its own memory), taking turns in one
# headless sway of our own. A run's time is exec → its first wl_surface.commit
# after a buffer is attached to its toplevel's surface, read from the
# program's own WAYLAND_DEBUG log (libwayland's time stamps: every program
# pays the same logging). Each round also runs both once under strace, for
# where the milliseconds go: libraries opened, the connection, the fonts;
# and once under /usr/bin/time -v, for its peak memory once the frame shows.
# Then each idles 13 s in turn, without WAYLAND_DEBUG, for the CPU it takes
# while the theme plays (1-6 s) and after it (8-13 s), as bench/run.sh
# weighs it on X11.
# Prints Markdown tables and writes them to $BUILD/bench-wayland.md.
#
#   bench/run_wayland.sh                              the launcher built from this tree
#   LAUNCHER=/path/to/launcher bench/run_wayland.sh   another build of it
#   RUNS=20 bench/run_wayland.sh                      rounds (default 9)
#   SCALE=2 bench/run_wayland.sh                      sway's output at scale 2 (default 1)
#   BUILD=/path/to/build bench/run_wayland.sh         the floor, micro-benchmarks and default
#                                                     launcher of another bench build
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$(realpath "${BUILD:-$ROOT/build-bench}")
RUNS=${RUNS:-9}
SCALE=${SCALE:-1}

# shellcheck source=bench/session.sh
. "$ROOT/bench/session.sh"

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number above 0, not '$RUNS'"
[[ $SCALE =~ ^[1-4]$ ]] || die "SCALE must be 1, 2, 3 or 4, not '$SCALE'"
scripts/setup.sh bench >&2
LAUNCHER=$(realpath "${LAUNCHER:-$BUILD/launcher}")
[ -x "$LAUNCHER" ] || die "no launcher at $LAUNCHER"
WL_FLOOR=$BUILD/bench/wl_floor
wayland_session_setup

SWAY_PID=
PROGRAM_PID=
stop_session() {
  end_process "$PROGRAM_PID" KILL
  end_process "$SWAY_PID"
}

# One output, as the tests' sway has, the windows without borders; no
# Xwayland, so that nothing is started beside the programs. At a SCALE above
# 1 its pixels grow with it, so that the layout stays 1280 x 1024.
start_bench_sway() {
  local runtime=$WORK/runtime
  make_runtime_dir sway
  cat >"$runtime/config" <<CONFIG
output HEADLESS-1 mode $((1280 * SCALE))x$((1024 * SCALE)) position 0 0 scale $SCALE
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
  use_wayland_display "$(wayland_socket)"
}
start_bench_sway
# The launcher's audio goes nowhere; the theme is still decoded and mixed.
export SDL_AUDIODRIVER=dummy

# One game folder for every run.
GAME=$WORK/game
make_game_folder "$LAUNCHER" "$GAME"

# run_logged WHO LOG [traced|memory]: one run of the launcher or the floor
# with WAYLAND_DEBUG=1, its log in LOG and its exec's time (CLOCK_REALTIME,
# µs) in LOG.exec; with "traced", under strace, which writes $WORK/strace;
# with "memory", under /usr/bin/time -v, which writes $WORK/time, and held
# 0.5 s after the frame, as bench/run.sh holds it on X11. Ended once the log
# shows its first frame committed, or after 10 s.
run_logged() {
  local who=$1 log=$2 mode=${3:-}
  local -a program=(./launcher)
  [ "$who" = floor ] && program=("$WL_FLOOR")
  [ "$mode" = traced ] && program=("${TRACE[@]}" "${program[@]}")
  [ "$mode" = memory ] && program=(/usr/bin/time -v -o "$WORK/time" "${program[@]}")
  rm -f "$log" "$log.exec" "$WORK/strace" "$WORK/time"
  # The stamp is bash's own clock, read in the process that then execs the
  # program: no fork between the two.
  (cd "$GAME" && export PATH=/usr/bin:/bin WAYLAND_DEBUG=1 && exec 2>"$log" &&
    echo "${EPOCHREALTIME/./}" >"$log.exec" && exec "${program[@]}") &
  PROGRAM_PID=$!
  # Not any attach: a cursor's or a box's surface may come before the window's.
  for _ in $(seq 100); do
    sleep 0.1
    [ -s "$log.exec" ] && first_frame "$log" | grep -q '^committed ' && break
  done
  # Under strace the program is strace's child, the first process its log
  # names; strace ends with it.
  local pid=$PROGRAM_PID status=0
  if [ "$mode" = traced ]; then
    pid=$(awk 'NR == 1 {print $1}' "$WORK/strace")
    # Its times from strace's stamp of the program's execve, as the parts'.
    awk 'NR == 1 {sub(/\./, "", $2); print $2}' "$WORK/strace" >"$log.exec"
  elif [ "$mode" = memory ]; then
    sleep 0.5
    # time's child; time itself would die of the signal, leaving no report.
    pid=$(ps -o pid= --ppid "$PROGRAM_PID" | head -n1)
  fi
  end_process "$pid"
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=
  [ "$who" = launcher ] && [ $status -ne 0 ] && echo x >>"$WORK/launcher.unclean"
  return 0
}

# The clock bash stamps the exec with, in µs.
now_us() { echo "${EPOCHREALTIME/./}"; }

# sleep_until US: until CLOCK_REALTIME reaches US (µs); at once if past.
sleep_until() {
  local left=$(($1 - $(now_us)))
  [ $left -gt 0 ] && sleep "$((left / 1000000)).$(printf %06d $((left % 1000000)))"
  return 0
}

# cpu_ms PID: the user and system time of process PID and all its threads
# (utime + stime of /proc/PID/stat, clock ticks: 10 ms), in ms; as
# frame_watch reads it on X11.
cpu_ms() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # After the command's name, which may hold spaces: fields 3 on.
  read -ra stat <<<"${stat##*) }"
  echo $(((stat[11] + stat[12]) * 1000 / CLOCK_TICK))
}
CLOCK_TICK=$(getconf CLK_TCK)

# run_idle WHO: the launcher or the floor started without WAYLAND_DEBUG and
# left alone for 13 s; keeps the CPU it took 1-6 s and 8-13 s after its exec
# (the theme playing, then over) and its peak resident memory then (VmHWM).
run_idle() {
  local who=$1 t0 window from to before after peak status=0
  local -a program=(./launcher)
  [ "$who" = floor ] && program=("$WL_FLOOR")
  rm -f "$WORK/idle.exec"
  (cd "$GAME" && export PATH=/usr/bin:/bin && exec 2>"$WORK/$who.idle.log" &&
    echo "${EPOCHREALTIME/./}" >"$WORK/idle.exec" && exec "${program[@]}") &
  PROGRAM_PID=$!
  wait_until 100 test -s "$WORK/idle.exec" || die "the $who did not start"
  t0=$(cat "$WORK/idle.exec")
  for window in 1000-6000 8000-13000; do
    from=${window%-*} to=${window#*-}
    sleep_until $((t0 + from * 1000))
    before=$(cpu_ms "$PROGRAM_PID") || break
    sleep_until $((t0 + to * 1000))
    after=$(cpu_ms "$PROGRAM_PID") || break
    [ "$from" = 1000 ] && echo $((after - before)) >>"$VALUES/$who.playing"
    [ "$from" = 8000 ] && echo $((after - before)) >>"$VALUES/$who.over"
  done
  peak=$(awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$PROGRAM_PID/status" 2>/dev/null) &&
    [ -n "$peak" ] && echo "$peak" >>"$VALUES/$who.peak_idle"
  end_process "$PROGRAM_PID"
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=
  [ "$who" = launcher ] && [ $status -ne 0 ] && echo x >>"$WORK/launcher.unclean"
  return 0
}

# first_frame LOG: "NAME MS" for each step of a run's log that it took, ms
# after the exec: its first request (connected), its toplevel's xdg_toplevel
# made, the first configure of it, the shared-memory pool of the buffer it
# attaches made, the attach, and the first commit after it (the frame).
# libwayland 1.21 stamps each line [MS.µs] from CLOCK_REALTIME in µs, cut to
# 32 bits: the exec's stamp is cut the same way, and differences taken modulo
# 2^32 µs.
first_frame() {
  awk -v exec_us="$(cat "$1.exec")" '
    function at(line,   t) {
      t = substr(line, 2, index(line, "]") - 2)
      split(t, p, ".")
      return ((p[1] * 1000 + p[2] - start) % wrap + wrap) % wrap / 1000
    }
    function id(text, type,   m) {
      if (!match(text, type "@[0-9]+")) return ""
      return substr(text, RSTART + length(type) + 1, RLENGTH - length(type) - 1)
    }
    BEGIN { wrap = 4294967296; start = exec_us % wrap }
    !/^\[ *[0-9]+\.[0-9]+\]/ { next }
    {
      text = substr($0, index($0, "]") + 1)
      request = text ~ /^ +-> /
    }
    request && !("connected" in mark) { mark["connected"] = at($0) }
    # Which wl_surface each xdg_surface gives a role, and which of them
    # becomes a toplevel: that surface is the window.
    request && /\.get_xdg_surface\(/ { role[id(text, "xdg_surface")] = id(substr(text, index(text, ",")), "wl_surface") }
    request && /xdg_surface@[0-9]+\.get_toplevel\(/ && surface == "" {
      xdg = id(text, "xdg_surface")
      surface = role[xdg]
      mark["toplevel"] = at($0)
    }
    !request && xdg != "" && index(text, "xdg_surface@" xdg ".configure(") && !("configured" in mark) {
      mark["configured"] = at($0)
    }
    request && /\.create_pool\(/ { pool_at[id(text, "wl_shm_pool")] = at($0) }
    request && /wl_shm_pool@[0-9]+\.create_buffer\(/ {
      buffer_pool_at[id(substr(text, index(text, "(")), "wl_buffer")] = pool_at[id(text, "wl_shm_pool")]
    }
    surface != "" && request && index(text, "wl_surface@" surface ".attach(wl_buffer@") && !("attached" in mark) {
      buffer = id(substr(text, index(text, "(")), "wl_buffer")
      if (buffer in buffer_pool_at) mark["pool"] = buffer_pool_at[buffer]
      mark["attached"] = at($0)
    }
    surface != "" && request && ("attached" in mark) && index(text, "wl_surface@" surface ".commit()") {
      mark["committed"] = at($0)
      exit
    }
    END {
      n = split("connected toplevel configured pool attached committed", order, " ")
      for (i = 1; i <= n; i++) if (order[i] in mark) printf "%s %.3f\n", order[i], mark[order[i]]
    }' "$1"
}

# parts STRACE: "NAME MS" for what strace saw of a run, ms after its execve:
# the libraries that stand for a part of the start opened first, the
# connection to the compositor, and the fonts read.
parts() {
  awk '
    function mark(name) { if (!(name in at)) { at[name] = ($2 - start) * 1000; order[++n] = name } }
    NR == 1 { start = $2 }
    /execve\(/ { next }
    /openat\(.*"[^"]*libSDL2-2\.0\.so/ { mark("sdl_opened") }
    /connect\(.*sun_path="[^"]*\/wayland-[0-9]+"/ { mark("connect") }
    /openat\(.*"[^"]*libfreetype\.so/ { mark("freetype_opened") }
    /openat\(.*"[^"]*libfontconfig\.so/ { mark("fontconfig_opened") }
    /openat\(.*"\/etc\/fonts\/fonts\.conf"/ { mark("fontconfig_config") }
    /openat\(.*\.(ttf|otf|pfb)", / { mark("first_face") }
    /openat\(.*"[^"]*libEGL\.so/ { mark("egl_opened") }
    /openat\(.*"[^"]*_dri\.so"/ { mark("mesa_driver_opened") }
    /openat\(.*"[^"]*\/drirc\.d/ { mark("mesa_driver_started") }
    /memfd_create\(/ { memfd = ($2 - start) * 1000 }
    END {
      for (i = 1; i <= n; i++) printf "%s %.3f\n", order[i], at[order[i]]
      if (memfd != "") printf "last_memfd %.3f\n", memfd
    }' "$1"
}

VALUES=$WORK/values
mkdir -p "$VALUES"
# keep_all SET: each "NAME MS" line of standard input as a value of SET.NAME.
keep_all() {
  while read -r name ms; do echo "$ms" >>"$VALUES/$1.$name"; done
}
TRACE=(strace -f --seccomp-bpf -ttt -e 'trace=execve,openat,connect,memfd_create' -o "$WORK/strace")

LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
# Neither run counts: the programs' files come into the page cache.
note "warming up"
for who in launcher floor; do
  run_logged $who "$WORK/$who.log"
  first_frame "$WORK/$who.log" | grep -q '^committed ' ||
    die "no first frame of the $who: $(grep -v '^\[' "$WORK/$who.log" | tail -n5)"
done

for i in $(seq "$RUNS"); do
  note "round $i of $RUNS"
  # Taking turns, so that other work on the machine weighs on both alike.
  for who in launcher floor; do
    run_logged $who "$WORK/$who.log"
    first_frame "$WORK/$who.log" | keep_all "$who"
    cp "$WORK/$who.log" "$WORK/$who.$i.log"
    run_logged $who "$WORK/$who.traced.log" traced
    { parts "$WORK/strace"; first_frame "$WORK/$who.traced.log"; } | keep_all "traced_$who"
    run_logged $who "$WORK/$who.memory.log" memory
    # Only a run that showed its frame counts.
    if first_frame "$WORK/$who.memory.log" | grep -q '^committed '; then
      awk -F': ' '/Maximum resident set size/ {printf "%.1f\n", $2 / 1024}' "$WORK/time" \
        >>"$VALUES/$who.memory"
    fi
  done
done

# One at a time: a second toplevel would take the first one's keyboard.
for i in $(seq "$RUNS"); do
  note "idle runs, 13 s each: $i of $RUNS"
  for who in launcher floor; do run_idle $who; done
done

# The parts of the first frame with no system call or request to show them,
# in process: the artwork decoded and stretched, the captions' faces set up,
# the frame drawn.
note "micro-benchmarks of the frame's parts"
"$BUILD/bench/micro_bench" --benchmark_filter='prepareArtwork|decodeWhole|fontSetUp|firstFrame' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv \
  >"$WORK/micro.csv" 2>"$WORK/micro.log" || die "micro-benchmarks failed: $(tail -n5 "$WORK/micro.log")"

# row TITLE NAME [SET...]: the median and range of NAME in each set (the
# launcher's and the floor's by default), then the launcher's ÷ the floor's;
# DECIMALS of them (1 unless set).
row() {
  local title=$1 name=$2 set files=()
  shift 2
  [ $# -gt 0 ] || set -- launcher floor
  for set in "$@"; do
    touch "$VALUES/$set.$name"
    files+=("$VALUES/$set.$name")
  done
  awk -v title="$title" -v decimals="${DECIMALS:-1}" -v runs="$RUNS" -f "$ROOT/bench/table_row.awk" "${files[@]}"
}

touch "$WORK/launcher.unclean"
unclean=$(wc -l <"$WORK/launcher.unclean")
{
  cpu=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)
  echo "## Launcher benchmark on Wayland"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) × $cpu; Debian $(cat /etc/debian_version);"
  echo "sway $(dpkg-query -W -f='${Version}' sway), libwayland $(dpkg-query -W -f='${Version}' libwayland-client0)."
  echo "Load average (1 min) $LOAD_BEFORE before the runs, $(cut -d' ' -f1 /proc/loadavg) after."
  echo "$RUNS rounds, the programs taking turns: median, then (min–max)."
  echo
  echo "- launcher: \`$LAUNCHER\` in a first-edition game folder, SDL_AUDIODRIVER=dummy,"
  echo "  fontconfig asked anew at each start, as always."
  echo "- floor: \`bench/wl_floor.c\`, plain libwayland-client: wl_compositor, wl_shm and"
  echo "  xdg_wm_base bound, the same 800 × 598 toplevel, and on its first configure a"
  echo "  picture drawn in its own memory (a memfd), attached and committed."
  echo "- One headless sway (pixman), never restarted between runs, its output"
  echo "  $((1280 * SCALE)) × $((1024 * SCALE)) at scale $SCALE. Times from just before"
  echo "  the exec (bash's EPOCHREALTIME in the process that execs) to the program's own"
  echo "  WAYLAND_DEBUG time stamps: its first request (the connection made), its toplevel's"
  echo "  xdg_toplevel made, the first configure of it received, the shared-memory pool of"
  echo "  the buffer it attaches made, that attach, and the first wl_surface.commit after it."
  if [ "$unclean" -eq 0 ]; then
    echo "- The launcher ended with status 0 after SIGTERM in every run."
  else
    echo "- WARNING: the launcher did not end with status 0 in $unclean runs."
  fi
  echo
  echo "| exec → (ms) | launcher (median, range) | floor (median, range) | launcher/floor |"
  echo "|---|---|---|---|"
  row "first request (connected)" connected
  row "xdg_toplevel made" toplevel
  row "first configure received" configured
  row "the attached buffer's pool made" pool
  row "buffer attached" attached
  row "**first commit with a buffer (the first frame)**" committed
  echo
  echo "Memory: \`/usr/bin/time -v\` over a run (with WAYLAND_DEBUG, once a round each) held"
  echo "0.5 s after its first frame, then SIGTERM; and VmHWM at the end of the idle runs."
  echo "CPU: utime+stime of /proc/PID/stat (10 ms ticks) while idle, in runs of 13 s without"
  echo "WAYLAND_DEBUG, one program at a time (once a round each): the launcher's 7 s theme"
  echo "plays until 7 s."
  echo
  echo "| figure | launcher (median, range) | floor (median, range) | launcher/floor |"
  echo "|---|---|---|---|"
  row "peak resident memory, first frame + 0.5 s (MiB)" memory
  row "peak resident memory by 13 s (MiB)" peak_idle
  DECIMALS=0 row "CPU, idle while the theme plays, 1–6 s (ms)" playing
  DECIMALS=0 row "CPU, idle after the theme, 8–13 s (ms)" over
  echo
  echo "Under \`strace -f --seccomp-bpf\` (openat, connect, memfd_create only; once a round"
  echo "each), ms after its execve; strace slows every one of these calls, so the last row"
  echo "is above the one without it. n/a: not in that program's start."
  echo
  echo "| exec → (ms, under strace) | launcher (median, range) | floor (median, range) | launcher/floor |"
  echo "|---|---|---|---|"
  row "libSDL2 opened" sdl_opened traced_launcher traced_floor
  row "connect() to the compositor" connect traced_launcher traced_floor
  row "libfreetype opened" freetype_opened traced_launcher traced_floor
  row "libfontconfig opened" fontconfig_opened traced_launcher traced_floor
  row "fontconfig's configuration read" fontconfig_config traced_launcher traced_floor
  row "first font face opened" first_face traced_launcher traced_floor
  row "libEGL opened" egl_opened traced_launcher traced_floor
  row "Mesa's driver opened" mesa_driver_opened traced_launcher traced_floor
  row "Mesa's driver started (its drirc read)" mesa_driver_started traced_launcher traced_floor
  row "last memfd made (the frame's memory)" last_memfd traced_launcher traced_floor
  row "xdg_toplevel made" toplevel traced_launcher traced_floor
  row "first configure received" configured traced_launcher traced_floor
  row "buffer attached" attached traced_launcher traced_floor
  row "first commit with a buffer" committed traced_launcher traced_floor
  echo
  awk -f "$ROOT/bench/micro_table.awk" "$WORK/micro.csv"
  echo
  echo "Micro-benchmarks: the code \`$BUILD/bench/micro_bench\` was built from, whatever LAUNCHER is;"
  echo "Google Benchmark, 5 repetitions."
} >"$WORK/results.md"
cp "$WORK/results.md" "$BUILD/bench-wayland.md"
cat "$WORK/results.md"
