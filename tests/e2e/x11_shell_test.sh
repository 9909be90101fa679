#!/usr/bin/env bash
# The launcher's X11 window where the window manager or the display makes it
# hard, and its message box:
#   clicks      a window manager that pings the window as it maps it, and a
#               click on Play Game a few milliseconds after the map: every
#               click starts the game, and the ping is answered
#   late_map    a window manager that maps the window 300 ms after it asked:
#               the picture shows all the same, with no input to wake it
#   depth16     a 16-bit display: the picture shows, in 565, and Play Game works
#   connection  with the window and a box up, the launcher holds one connection
#               to the X server, and SDL none
#   box         the box as a window manager reads it (title, its window, dialog,
#               modal), closed by Escape and by OK, the window's clicks held
#               meanwhile; with no window manager and under openbox
#   lost        the connection taken away (xkill, or the server gone): one
#               line on standard error and status 1, at once
# The window manager of the first two is the test's own (test_wm.cpp).
# Usage: x11_shell_test.sh LAUNCHER ASSETS_DIR TEST_WM SCREENSHOT [CASE...]
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
TEST_WM=$(realpath "$3")
SCREENSHOT=$(realpath "$4")
shift 4
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(clicks late_map depth16 connection box lost)
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=x11_wm.sh
source "$(dirname "$0")/x11_wm.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

BOX="DvRemar Config Executable Error"

# A display of its own for each case: a server restarted with screen $1
# (1280x1024 by default, WIDTHxHEIGHTxDEPTH for another depth).
fresh_display() {
  stop_wm
  stop_session
  wait "$XVFB_PID" 2>/dev/null || true
  : >"$RECORD"
  start_xvfb "$@"
}

# The test's window manager with the options given; what it says lands in
# $WORK/test_wm.log. stop_wm (x11_wm.sh) ends it.
start_test_wm() {
  stop_wm
  "$TEST_WM" "$@" >"$WORK/test_wm.log" 2>&1 &
  WM_PID=$!
  wait_until 200 wm_serves || fail "test_wm $* did not start: $(cat "$WORK/test_wm.log")"
}

# Whether a window manager has put its mark on the screen, last thing before
# it serves requests.
wm_serves() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# What test_wm said, on one line.
wm_said() {
  tr '\n' ' ' <"$WORK/test_wm.log"
}

# Its arguments, separated by "; ".
joined() {
  local first=$1
  shift
  printf '%s' "$first" "${@/#/; }"
}

# Starts the launcher in folder $1 and does not wait for its window: it may
# be gone again before a poll would see it.
launch() {
  (cd "$1" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
}

# Sets WIN to the launcher's window, framed or not, and WIN_X WIN_Y to where
# its client area is (for launcher.sh's click).
find_window() {
  WIN=$(wait_for_client z) || fail "$1: no window appeared: $(cat "$WORK/launcher.log")"
  read -r WIN_X WIN_Y _ < <(client_geometry "$WIN")
}

# A game folder of the first edition whose game is a stub; extra arguments
# are more stubs.
make_first_edition() {
  local dir=$1 stub
  shift
  make_game_folder "$dir"
  for stub in dvremar.exe "$@"; do make_stub "$dir/$stub"; done
}

# Play Game starts the game and the launcher ends with status 0.
expect_play_game() {
  click play
  wait_for_records 1 "$1: Play Game"
  expect_record "dvremar.exe 0" "$1: Play Game"
  expect_exit_0 "$1: Play Game"
}

# --- clicks

# One row of the table: the window manager maps the window, pings it, gives
# it the focus and clicks Play Game $1 ms after the map (at 0 the click may
# well come before the launcher has read its first Expose).
click_after_map() {
  trap 'end_process "$LAUNCHER_PID" KILL; wait "$LAUNCHER_PID" 2>/dev/null || true; stop_wm' EXIT
  local what="Play Game clicked $1 ms after the map"
  : >"$RECORD"
  # shellcheck disable=SC2086  # the label's X and Y
  start_test_wm --ping --focus --click-after-map "$1" ${AT[play]}
  launch "$GAME"
  wait_until 200 test -s "$RECORD" ||
    fail "$what: it started nothing (test_wm: $(wm_said); launcher: $(cat "$WORK/launcher.log"))"
  wait_stubs_done
  expect_record "dvremar.exe 0" "$what"
  expect_exit_0 "$what"
  wait_until 100 grep -q '^pong ' "$WORK/test_wm.log" ||
    fail "$what: the ping went unanswered (test_wm: $(wm_said))"
  echo "PASS: $what starts the game; the ping is answered"
}

case_clicks() {
  fresh_display
  GAME=$WORK/clicks
  make_first_edition "$GAME"
  local delay lost=()
  for delay in 0 5 10 20 30 45 60; do
    # A row of its own (in the background, so that set -e holds in it): one
    # that fails leaves the others to run.
    (click_after_map "$delay") &
    wait $! || lost+=("$delay")
  done
  [ ${#lost[@]} -eq 0 ] || fail "clicks at ${lost[*]} ms after the map did not start the game as they should"
}

# --- late_map

case_late_map() {
  fresh_display
  "$SCREENSHOT" 1 "$WORK/edition1.png"
  GAME=$WORK/late_map
  make_first_edition "$GAME"
  start_test_wm --map-delay 300
  launch "$GAME"
  find_window "mapped 300 ms late"
  # Nothing but the map happens: no pointer, no key.
  expect_picture_soon "$WORK/edition1.png" "$WORK/late_map.png" "mapped 300 ms late" \
    import -window "$WIN"
  echo "PASS: mapped 300 ms after it asked, the window shows its picture"
  expect_play_game "mapped 300 ms late"
  echo "PASS: mapped 300 ms after it asked, Play Game starts the game"
  stop_wm
}

# --- depth16

# Picture $1 as a 16-bit display holds it, into $2: five bits of red and
# blue, six of green, each scaled back to the full range.
to_565() {
  convert "$1" -channel RB -fx 'round(u*31)/31' -channel G -fx 'round(u*63)/63' +channel "$2"
}

# How many pixels of the 565 pictures $1 and $2 differ by more than one step
# of 565 in a channel.
differ_565() {
  convert "$1" "$2" -compose difference -composite \
    -channel RB -threshold 4.8% -channel G -threshold 2.4% +channel \
    -separate -evaluate-sequence max -format '%[fx:round(mean*w*h)]' info:
}

# The window shows 565 picture $1, but for a few pixels (as expect_picture
# has it), within 10 s: it may still be drawing.
expect_565_picture_soon() {
  local want have start=$EPOCHREALTIME differ pixels
  want=$(identify -format '%wx%h' "$1")
  pixels=$((${want%x*} * ${want#*x}))
  while :; do
    # A window gone meanwhile is caught below, by its size.
    rm -f "$WORK/shot16.png"
    import -window "$WIN" "$WORK/shot16.png" 2>/dev/null || true
    have=$(identify -format '%wx%h' "$WORK/shot16.png" 2>/dev/null || echo no)
    if [ "$have" = "$want" ]; then
      to_565 "$WORK/shot16.png" "$WORK/shot565.png"
      differ=$(printf '%.0f' "$(differ_565 "$1" "$WORK/shot565.png")")
      [ $((differ * 1000)) -le "$pixels" ] && return 0
    fi
    [ "$(elapsed_ms "$start")" -lt 10000 ] || break
    sleep 0.1
  done
  [ "$have" = "$want" ] || fail "$2: the window shows ${have} pixels, not $want"
  fail "$2: $differ of $pixels pixels differ from the 24-bit frame in 565 by more than one step"
}

case_depth16() {
  fresh_display 1280x1024x16
  "$SCREENSHOT" 1 "$WORK/edition1.png"
  to_565 "$WORK/edition1.png" "$WORK/edition1-565.png"
  GAME=$WORK/depth16
  make_first_edition "$GAME"
  launch "$GAME"
  find_window "a 16-bit display"
  expect_565_picture_soon "$WORK/edition1-565.png" "a 16-bit display"
  echo "PASS: on a 16-bit display the window shows the first edition's picture in 565"
  expect_play_game "a 16-bit display"
  echo "PASS: on a 16-bit display Play Game starts the game"
}

# --- connection

# How many connections to the X server process $1 holds: its unix sockets
# whose peer is one of Xvfb's.
x_connections() {
  local server
  server=$(find "/proc/$XVFB_PID/fd" -lname 'socket:*' -printf '%l\n' | tr -dc '0-9\n')
  # ss: type, state, queues, local address and inode, peer address and inode.
  ss -xpn | awk -v pid="pid=$1," 'index($0, pid) {print $8}' | grep -cxF -f <(echo "$server") ||
    true
}

# SDL_WasInit(SDL_INIT_VIDEO) of the running launcher, asked through gdb;
# "none" where SDL is not even loaded.
sdl_video() {
  local out
  out=$(timeout 30 gdb -q -batch -p "$LAUNCHER_PID" -ex 'print (unsigned int) SDL_WasInit(0x20)' 2>&1)
  if [[ "$out" =~ \$1\ =\ ([0-9]+) ]]; then
    echo "${BASH_REMATCH[1]}"
  elif grep -q 'No symbol "SDL_WasInit"' <<<"$out"; then
    echo none
  else
    fail "cannot ask the launcher about SDL (gdb attaches to it: as root, or with ptrace_scope 0): $out"
  fi
}

case_connection() {
  fresh_display
  GAME=$WORK/connection
  make_first_edition "$GAME"
  launch "$GAME"
  find_window "one connection"
  click configure
  wait_for_client "$BOX" >/dev/null || fail "Configure Game without dvconfig.exe shows no box"
  local count video wrong=()
  count=$(x_connections "$LAUNCHER_PID")
  [ "$count" -eq 1 ] || wrong+=("the launcher holds $count connections to the X server, not 1")
  video=$(sdl_video)
  [ "$video" = 0 ] || [ "$video" = none ] ||
    wrong+=("SDL's video is initialised (SDL_WasInit(SDL_INIT_VIDEO): $video)")
  [ ${#wrong[@]} -eq 0 ] || fail "with its window and a box up $(joined "${wrong[@]}")"
  echo "PASS: with its window and a box up the launcher holds one connection to the X server; SDL's video is not up (${video})"
  end_process "$LAUNCHER_PID" KILL
}

# --- box

# Clicks Configure Game and prints the box it brings up.
open_box() {
  click configure
  wait_for_client "$BOX" || fail "$1: Configure Game without dvconfig.exe shows no box"
}

# The box as a window manager reads it: titled, tied to the launcher's
# window, a dialog, modal. Every property that is wrong is named.
expect_box_properties() {
  local box=$2 wrong=() transient
  xprop -id "$box" _NET_WM_NAME | grep -qxF "_NET_WM_NAME(UTF8_STRING) = \"$BOX\"" ||
    wrong+=("its title: $(xprop -id "$box" _NET_WM_NAME)")
  transient=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '/window id/ {print $NF}')
  [ -n "$transient" ] && [ $((transient)) -eq $((WIN)) ] ||
    wrong+=("WM_TRANSIENT_FOR is ${transient:-not set}, not the launcher's window $WIN")
  xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -qE '= _NET_WM_WINDOW_TYPE_DIALOG(,|$)' ||
    wrong+=("its type: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)")
  xprop -id "$box" _NET_WM_STATE | grep -qE '[ ,]_NET_WM_STATE_MODAL(,|$)' ||
    wrong+=("its state: $(xprop -id "$box" _NET_WM_STATE)")
  [ ${#wrong[@]} -eq 0 ] || fail "$1: the box's $(joined "${wrong[@]}")"
}

is_gone() {
  ! is_shown "$1"
}

# Waits up to 10 s for box $2 to go, after what $3 names.
expect_box_closed() {
  wait_until 200 is_gone "$2" || fail "$1: the box is still open after $3"
}

# The record holds $2 lines, each of them dvupdate.exe's.
expect_updates() {
  if [ "$(wc -l <"$RECORD")" -ne "$2" ] || grep -qvx 'dvupdate.exe 0' "$RECORD"; then
    fail "$1: record is [$(cat "$RECORD")], expected $2 times dvupdate.exe"
  fi
}

# Clicks Update Game: it must start dvupdate.exe as record line $2, and
# nothing else be there: a click made while the box was up started nothing.
expect_update_only() {
  click update
  wait_for_records "$2" "$1: Update Game after the box"
  expect_updates "$1" "$2"
}

case_box() {
  fresh_display
  GAME=$WORK/box
  make_first_edition "$GAME" dvupdate.exe
  local wm box bx by bw bh
  for wm in none openbox; do
    start_wm "$wm"
    : >"$RECORD"
    launch "$GAME"
    find_window "$wm"
    box=$(open_box "$wm")
    expect_box_properties "$wm" "$box"
    echo "PASS: $wm: the box is titled \"$BOX\", transient for the launcher's window, a modal dialog"

    covers_label update "$box" && fail "$wm: the box covers Update Game; cannot click past it"
    click update
    # No window manager hands the box the keyboard.
    xdotool windowfocus "$box" key Escape
    expect_box_closed "$wm" "$box" Escape
    expect_update_only "$wm: Escape" 1
    echo "PASS: $wm: Escape closes the box; a click on Update Game while it was up started nothing"

    box=$(open_box "$wm")
    read -r bx by bw bh < <(client_geometry "$box")
    click update
    # OK: 80x24, centred across, 12 px above the box's bottom edge.
    xdotool mousemove $((bx + bw / 2)) $((by + bh - 24)) click 1
    expect_box_closed "$wm" "$box" "a click on OK"
    expect_update_only "$wm: OK" 2
    echo "PASS: $wm: a click on OK closes the box; a click on Update Game while it was up started nothing"

    # Exit is answered after every click before it: none made while a box
    # was up comes late either.
    click exit
    expect_exit_0 "$wm: Exit after the boxes"
    wait_stubs_done
    expect_updates "$wm: the clicks while a box was up, once the launcher has ended" 2
  done
  stop_wm
}

case_lost() {
  local rc
  fresh_display
  GAME=$WORK/lost
  make_first_edition "$GAME"
  start_launcher "$GAME"
  xkill -id "$WIN" >/dev/null
  rc=0
  wait_until 200 eval '! is_running "$LAUNCHER_PID"' || fail "xkill: the launcher is still running"
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 1 ] || fail "xkill: status $rc, not 1: $(cat "$WORK/launcher.log")"
  [ "$(cat "$WORK/launcher.log")" = "launcher: the X display was lost" ] ||
    fail "xkill: the launcher said: $(cat "$WORK/launcher.log")"
  echo "PASS: xkill ends the launcher with status 1 and one line"
}

for case in "${CASES[@]}"; do
  declare -F "case_$case" >/dev/null || fail "no case $case (clicks late_map depth16 connection box lost)"
  "case_$case"
done
