#!/usr/bin/env bash
# The real launcher.exe under Wine and Xvfb: its window, both editions'
# pixels, a missing tool's box, the game started minimized, and Exit.
# Usage: e2e_test.sh LAUNCHER_EXE STAND_IN_EXE ASSETS_DIR WINE_RUN WINE_PREFIX
# E2E_DISPLAY names an X server (1280x1024) to use instead of an Xvfb of its own.
# WINE_RUN starts a program under Wine: wine_run.sh, or wine_i386_run.sh for
# the 32-bit build. With E2E_SLOW_WINE=1 (Wine under emulation, where Wine's
# programs run several times slower) every wait is 10 times as long.
set -euo pipefail
LAUNCHER_EXE=$(realpath "$1")
STAND_IN=$(realpath "$2")
ASSETS=$(realpath "$3")
WINE_RUN=$(realpath "$4")
PREFIX=$5
# shellcheck source=../e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
SLOW=${E2E_SLOW_WINE:-0}
[ "$SLOW" = 1 ] && WAIT_FACTOR=10

AUDIO_SINK=$(dirname "$0")/audio_sink.sh
PAREC_PID=
DPI=96
# Wine's display DPI, in the prefix's registry.
set_dpi() {
  "$WINE_RUN" "$PREFIX" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
  DPI=$1
}

trap '[ "$DPI" = 96 ] || set_dpi 96; [ -n "${E2E_DISPLAY:-}" ] || "$WINE_RUN" "$PREFIX" --stop
      [ -n "$PAREC_PID" ] && kill "$PAREC_PID"
      "$AUDIO_SINK" stop "$WORK/sink"; cleanup' EXIT

RECORD=$WORK/record
: >"$RECORD"
# The stand-ins write their record through a Windows path: Wine's Z: is /.
STAND_IN_RECORD="Z:${RECORD//\//\\}"
export STAND_IN_RECORD

# Label centres in the client area (the window opens at the screen's origin).
declare -A AT=([play]="100 452" [configure]="100 477" [update]="100 500" [exit]="96 520")

# A game folder with launcher.exe and its music; extra arguments are the
# programs it holds, all stand-ins.
make_game_folder_exe() {
  local dir=$1
  shift
  mkdir -p "$dir/launch_res"
  cp "$LAUNCHER_EXE" "$dir/launcher.exe"
  cp "$ASSETS"/dvremar1.mp3 "$ASSETS"/dvremar2.mp3 "$dir/launch_res/"
  for program in "$@"; do cp "$STAND_IN" "$dir/$program"; done
}

start_launcher() {
  (cd "$1" && exec "$WINE_RUN" "$PREFIX" launcher.exe >"$WORK/launcher.log" 2>&1) &
  LAUNCHER_PID=$!
  WIN=$(wait_for_window z) || fail "no window appeared: $(tail -5 "$WORK/launcher.log")"
}

# Wine without a window manager takes a click only after the pointer has
# rested on the window for a moment.
click() {
  local x y
  read -r x y <<<"${AT[$1]}"
  xdotool mousemove "$x" "$y"
  sleep "$(waited 0.3)"
  xdotool click 1
}

expect_running() {
  kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "$1: the launcher is gone: $(tail -5 "$WORK/launcher.log")"
}

# Waits up to 15 s for the launcher to end, with status 0.
expect_ended() {
  local rc=0
  for _ in $(seq "$(tries 300)"); do
    kill -0 "$LAUNCHER_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$LAUNCHER_PID" 2>/dev/null && fail "$1: the launcher is still running"
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 0 ] || fail "$1: the launcher ended with status $rc"
}

# Waits up to 15 s for the record to hold $1 lines.
wait_for_records() {
  for _ in $(seq "$(tries 300)"); do
    [ "$(wc -l <"$RECORD")" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "$2: expected $1 started programs, have: $(cat "$RECORD")"
}

# Waits for the stand-ins started so far to end, and so to have written
# their line. Wine names each process by its Windows path.
wait_stand_ins_done() {
  local f args busy games="z:${WORK,,}"
  games=${games//\//\\}
  for _ in $(seq "$(tries 200)"); do
    busy=
    for f in /proc/[0-9]*/cmdline; do
      mapfile -d '' -t args 2>/dev/null <"$f" || continue  # it may have ended
      args[0]=${args[0]:-}
      args[0]=${args[0],,}
      if [[ "${args[0]}" == "$games\\"*.exe && "${args[0]}" != *\\launcher.exe ]]; then
        busy=1
        break
      fi
    done
    [ -z "$busy" ] && return 0
    sleep 0.05
  done
  fail "stand-ins still running"
}

# Checks record line $1: show-state 2 (with STARTF_USESHOWWINDOW) and the
# bare program name $2 as the whole command line.
expect_started() {
  local line
  line=$(sed -n "${1}p" "$RECORD")
  IFS=$'\t' read -r show flag _ command <<<"$line"
  [ "$show $flag $command" = "2 1 $2" ] || fail "start $1: expected show-state 2 and [$2], got [$line]"
}

# Waits for the box titled $1, checks that the launcher still runs, and
# dismisses the box with the key $2 (Return).
expect_box() {
  local box key=${2:-Return}
  box=$(wait_for_window "$1") || fail "no box \"$1\": $(tail -5 "$WORK/launcher.log")"
  expect_running "box \"$1\""
  # Wine's boxes take the key only from the keyboard as a whole, not sent to
  # their window.
  xdotool key "$key"
  for _ in $(seq "$(tries 200)"); do
    xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.05
  done
  fail "box \"$1\" is still open after $key"
}

# The window's pixels, in $WORK/$1.png, as soon as it shows. The launcher's
# first frame is complete before the window maps, but Wine's X11 driver maps
# the X window first and copies the frame to it a moment later: natively
# within milliseconds, longer on a busy machine (seen black at the first look
# once, while the theme's DirectShow start-up ran), emulated up to 2 s.
capture() {
  local tries=20 mean
  [ "$SLOW" = 1 ] && tries=40
  for ((try = 1; ; try++)); do
    import -window "$WIN" -depth 8 "$WORK/$1.png"
    mean=$(convert "$WORK/$1.png" -format '%[fx:mean]' info:)
    if awk -v m="$mean" 'BEGIN {exit !(m > 0.05)}'; then
      [ "$try" = 1 ] || echo "NOTE: $1: the first frame showed at look $try"
      return 0
    fi
    [ "$try" -lt "$tries" ] || fail "the window shows black"
    sleep 0.05
  done
}

# Root-mean-square difference, 0..1, of the window's picture $1 from the
# reference $2 over the area $3 (WxH+X+Y).
difference() {
  convert "$WORK/$1.png" -crop "$3" +repage "$WORK/have.png"
  convert "$2" -crop "$3" +repage "$WORK/want.png"
  compare -metric RMSE "$WORK/have.png" "$WORK/want.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}

# Counts the pixels in area $2 of picture $1 that match the fx expression $3.
count_pixels() {
  convert "$WORK/$1.png" -crop "$2" +repage -fx "$3" -format '%[fx:mean*w*h]' info:
}

expect_below() {
  awk -v v="$1" -v max="$2" 'BEGIN {exit !(v < max)}' || fail "$3: $1 is not below $2"
}

# Records what the sink plays, as 16-bit mono samples at 44.1 kHz.
start_recording() {
  parec -d theme.monitor --format=s16le --rate=44100 --channels=1 --raw >"$WORK/played.raw" &
  PAREC_PID=$!
  # Recording once the sink's silence arrives: nothing played before is lost.
  for _ in $(seq 200); do
    [ -s "$WORK/played.raw" ] && return 0
    sleep 0.02
  done
  fail "nothing recorded from the audio sink"
}

stop_recording() {
  kill "$PAREC_PID"
  wait "$PAREC_PID" 2>/dev/null || true
  PAREC_PID=
}

# Prints the stretches of sound in the recording, one "start length" (in
# seconds) per line; pauses under half a second belong to the stretch.
sound_stretches() {
  od -An -td2 -w2 -v "$WORK/played.raw" | awk '
    function flush() { if (first) printf "%.2f %.2f\n", first / 44100, (last - first) / 44100 }
    { v = $1 < 0 ? -$1 : $1
      if (v > 500) {
        if (first && NR - last > 22050) { flush(); first = 0 }
        if (!first) first = NR
        last = NR
      } }
    END { flush() }'
}

expect_at_least() {
  awk -v v="$1" -v min="$2" 'BEGIN {exit !(v >= min)}' || fail "$3: $1 is less than $2"
}

if [ -n "${E2E_DISPLAY:-}" ]; then
  # The caller's own 1280x1024 X server, where its Wine already runs: Wine's
  # services are not started again for a display of this test's own.
  export DISPLAY=$E2E_DISPLAY
else
  start_xvfb
  # A Wine started without this display (by the unit tests) would not show
  # windows on it. Up again before the launcher starts: a launcher that has to
  # wait for Wine's start-up loses the beginning of its theme to it.
  "$WINE_RUN" "$PREFIX" --stop
  "$WINE_RUN" "$PREFIX" cmd /c exit </dev/null >/dev/null 2>&1
fi

# References: the first edition's art smoothly squeezed to 801x601, the
# second edition's background unscaled; both as the window shows them.
convert "$ASSETS/edition1.jpg" -filter box -resize '801x601!' -crop 800x598+0+0 +repage \
  "$WORK/edition1_ref.png"
convert "$ASSETS/edition2.jpg" -crop 800x598+0+0 +repage "$WORK/edition2_ref.png"
# Away from the labels: above the menu, and to the right of it.
ABOVE=800x420+0+0
RIGHT=560x598+240+0
MENU=160x110+20+438
CAPTION=89x14+0+584

# Where PulseAudio is installed, Wine plays into a sink of our own.
if command -v pulseaudio >/dev/null; then
  "$AUDIO_SINK" start "$WORK/sink"
  export PULSE_SERVER=unix:$WORK/sink/native
  start_recording
fi

# --- First edition: the game and the updater are there, the configuration tool is not.
GAME1=$WORK/game1
make_game_folder_exe "$GAME1" dvremar.exe dvupdate.exe
start_launcher "$GAME1"
size=$(window_size "$WIN")
[ "$size" = 800x598 ] || fail "the window is $size, not 800x598"
echo "PASS: a window of 800x598"
# The executable's icon, for the window manager; set once the first frame is out.
has_icon() { xprop -id "$WIN" _NET_WM_ICON 2>/dev/null | grep -q '^_NET_WM_ICON(CARDINAL)'; }
wait_until "$(tries 100)" has_icon || fail "the window has no icon"
echo "PASS: the window has the executable's icon"

if [ -n "$PAREC_PID" ]; then
  # The first edition's theme lasts 3 s: played once, it is one stretch of
  # sound, no longer than that, and silence after it. (How much of its
  # beginning the recording catches depends on how busy the machine is.)
  # Nothing else runs meanwhile: Wine drops the sound it cannot play in time.
  # Emulated, it drops more of the beginning (1.3 to 2.8 s were heard in
  # five runs, natively 2.3 to 2.5).
  shortest=1
  [ "$SLOW" = 1 ] && shortest=0.5
  sleep 8
  stop_recording
  stretches=$(sound_stretches)
  [ "$(wc -l <<<"$stretches")" -eq 1 ] || fail "the theme: expected one stretch of sound, got [$stretches]"
  read -r start length <<<"$stretches"
  recorded=$(stat -c %s "$WORK/played.raw")
  awk -v s="$start" -v l="$length" -v r="$recorded" -v m="$shortest" \
    'BEGIN {exit !(l > m && l < 3.2 && r / 88200 > s + l + 2)}' ||
    fail "the theme: $length s of sound from $start s, in $((recorded / 88200)) s recorded"
  echo "PASS: the first edition's theme plays once ($length s)"
else
  echo "SKIP: no audio sink (PulseAudio is not installed): the theme could not be heard; the window is unaffected"
fi

# No frame or title bar: the picture starts at the window's top-left corner.
capture edition1
for area in $ABOVE $RIGHT; do
  d=$(difference edition1 "$WORK/edition1_ref.png" "$area")
  expect_below "$d" 0.02 "first edition's art in $area"
done
# Under Wine the system's active border colour is white.
white=$(count_pixels edition1 "$MENU" 'r>0.95 && g>0.95 && b>0.95 ? 1 : 0')
expect_at_least "$white" 150 "white menu text"
blue=$(count_pixels edition1 "$CAPTION" 'r<0.25 && g<0.25 && b>0.6 ? 1 : 0')
expect_at_least "$blue" 20 "blue edition caption"
echo "PASS: first edition: the stretched art, white menu, blue caption"


click configure
wait_for_window "DvRemar Config Executable Error" >/dev/null || fail "no box after Configure Game"
# The box is modal: a click on the window meanwhile starts nothing.
click update
# The box's loop runs on the launcher's thread and takes the X events in
# order: once Return has closed it, the click before was handled, and a
# program it started is running or done.
expect_box "DvRemar Config Executable Error"
wait_stand_ins_done
[ ! -s "$RECORD" ] || fail "a click while the box was open started: $(cat "$RECORD")"
echo "PASS: Configure Game without dvconfig.exe shows \"DvRemar Config Executable Error\" (modal), dismissed"

click update
wait_for_records 1 "Update Game"
expect_started 1 dvupdate.exe
expect_running "Update Game"
echo "PASS: Update Game starts dvupdate.exe minimized; the launcher stays"

click play
wait_for_records 2 "Play Game"
expect_started 2 dvremar.exe
expect_ended "Play Game"
echo "PASS: Play Game starts dvremar.exe minimized and the launcher ends"

# --- The keyboard: Down twice and Return run Update Game, Escape runs Exit.
start_launcher "$GAME1"
xdotool windowfocus --sync "$WIN" key --delay 100 Down Down Return
wait_for_records 3 "Down, Down, Return"
expect_started 3 dvupdate.exe
expect_running "Down, Down, Return"
xdotool windowfocus --sync "$WIN" key Escape
expect_ended "Escape"
echo "PASS: Down, Down, Return starts dvupdate.exe minimized and Escape ends the launcher"

# --- A key held from before the window, past the server's repeat delay, does nothing.
for key in Return space Escape; do
  xdotool keydown "$key"
  start_launcher "$GAME1"
  sleep "$(waited 1)"
  xdotool keyup "$key"
  sleep "$(waited 0.3)"
  expect_running "$key held from before the window"
  [ "$(wc -l <"$RECORD")" -eq 3 ] || fail "$key held from before the window started: $(cat "$RECORD")"
  xdotool windowfocus --sync "$WIN" key Escape
  expect_ended "Escape after $key held"
done
echo "PASS: Return, Space or Escape held from before the window does nothing"

# --- After a box that Escape closed, Return acts at once: the Escape let go
# over the window is no key held.
start_launcher "$GAME1"
xdotool windowfocus --sync "$WIN" key --delay 100 Down Return
expect_box "DvRemar Config Executable Error" Escape
xdotool windowfocus --sync "$WIN" key Return
expect_box "DvRemar Config Executable Error"
xdotool windowfocus --sync "$WIN" key Escape
expect_ended "Escape after the boxes"
echo "PASS: a box closed by Escape, then Return runs the focused command again"

# --- Second edition: no game at all.
GAME2=$WORK/game2
make_game_folder_exe "$GAME2"
start_launcher "$GAME2"
capture edition2
for area in $ABOVE $RIGHT; do
  d=$(difference edition2 "$WORK/edition2_ref.png" "$area")
  expect_below "$d" 0.02 "second edition's background in $area"
done
magenta=$(count_pixels edition2 800x598+0+0 'r>0.9 && g<0.2 && b>0.9 ? 1 : 0')
[ "$magenta" = 0 ] || fail "the background is not drawn at its own size: $magenta magenta pixels"
white=$(count_pixels edition2 "$MENU" 'r>0.95 && g>0.95 && b>0.95 ? 1 : 0')
expect_at_least "$white" 150 "white menu text"
echo "PASS: second edition: the background at its own size from the top-left"

click play
expect_box "DvRemar Executable Error"
echo "PASS: Play Game without dvremar2.exe shows \"DvRemar Executable Error\", dismissed"

click exit
expect_ended "Exit"
[ "$(wc -l <"$RECORD")" -eq 3 ] || fail "unexpected starts: $(cat "$RECORD")"
echo "PASS: Exit ends the launcher"

# --- A theme whose open never returns (a FIFO nobody writes): ending does not
# wait for the music.
GAME3=$WORK/game3
make_game_folder_exe "$GAME3" dvremar.exe
for theme in dvremar1.mp3 dvremar2.mp3; do
  rm "$GAME3/launch_res/$theme"
  mkfifo "$GAME3/launch_res/$theme"
done
start_launcher "$GAME3"
capture blocking_theme
click play
wait_for_records 3 "Play Game with a blocking theme"
expect_ended "Play Game with a blocking theme"
rm "$GAME3/dvremar.exe"
start_launcher "$GAME3"
capture blocking_theme
click exit
expect_ended "Exit with a blocking theme"
echo "PASS: Play Game and Exit end the launcher while its theme's open blocks"

# --- A display of 144 DPI: the window and its text grow by half.
set_dpi 144
start_launcher "$GAME2"
size=$(window_size "$WIN")
[ "$size" = 1200x897 ] || fail "at 144 DPI the window is $size, not 1200x897"
capture edition2_144dpi
# The caption fits its label, which starts at the window's left edge.
blue=$(count_pixels edition2_144dpi 134x30+0+867 'r<0.25 && g<0.25 && b>0.6 ? 1 : 0')
expect_at_least "$blue" 20 "blue edition caption at 144 DPI"
edge=$(count_pixels edition2_144dpi 2x30+0+867 'r<0.25 && g<0.25 && b>0.6 ? 1 : 0')
[ "$edge" = 0 ] || fail "at 144 DPI the edition caption is cut at the left edge"
set_dpi 96
AT[exit]="144 780"
click exit
expect_ended "Exit at 144 DPI"
echo "PASS: at 144 DPI the window is 1200x897 and the caption fits"

# --- 192 DPI on this 1280x1024 screen: the window grows only as far as the
# screen holds it.
set_dpi 192
start_launcher "$GAME2"
size=$(window_size "$WIN")
[ "$size" = 1200x897 ] || fail "at 192 DPI on a 1280x1024 screen the window is $size, not 1200x897"
set_dpi 96
click exit
expect_ended "Exit at 192 DPI"
echo "PASS: at 192 DPI on a 1280x1024 screen the window is 1200x897, all of it on the screen"
