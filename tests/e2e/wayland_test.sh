#!/usr/bin/env bash
# The real launcher in a Wayland session with no X server (sway, headless):
# its window as its own pictures show it, at the compositor's scale too, its
# commands clicked, its message box (drawn in its own window), and its theme
# heard.
# Usage: wayland_test.sh LAUNCHER ASSETS_DIR SCREENSHOT WL_POINTER
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SCREENSHOT=$(realpath "$3")
WL_POINTER=$(realpath "$4")
# shellcheck source=sway.sh
source "$(dirname "$0")/sway.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"
# shellcheck source=wayland_window.sh
source "$(dirname "$0")/wayland_window.sh"

BOX="DvRemar Config Executable Error"

# sway lists a new window before its first frame shows (while it waits
# for the answer to its next configuration): a capture right after
# start_launcher may find it empty, so pictures of it are awaited.

# Waits for something audible to reach the audio device.
expect_theme_heard() {
  local heard=0
  for _ in $(seq 200); do
    # Not there yet, or cut short by head: both only mean "not yet" here.
    heard=$({ [ -f "$WORK/theme.raw" ] && tr -d '\0' <"$WORK/theme.raw" || true; } | head -c 1 | wc -c)
    [ "$heard" -gt 0 ] && return
    sleep 0.05
  done
  fail "$1: nothing audible reached the audio device; $(cat "$WORK/launcher.log")"
}


"$SCREENSHOT" 1 "$WORK/edition1.png"
"$SCREENSHOT" 2 "$WORK/edition2.png"
"$SCREENSHOT" 1 "$WORK/edition1@2.png" 2

# --- First edition: the game and the updater are there, the configuration tool is not.
start_sway 1
GAME=$WORK/game1
make_game_folder "$GAME"
make_stub "$GAME/dvremar.exe"
make_stub "$GAME/dvupdate.exe"
start_launcher "$GAME" /usr/bin:/bin
[ "${WIN_W}x$WIN_H" = 800x598 ] || fail "window is ${WIN_W}x$WIN_H, not 800x598"
expect_picture_soon "$WORK/edition1.png" "$WORK/shot1.png" "first edition" capture_window
echo "PASS: the first edition shows in an 800x598 window, drawn"
[ -s "$WORK/launcher.log" ] && fail "the launcher said at start: $(cat "$WORK/launcher.log")"
echo "PASS: the launcher says nothing on standard error at start"
node=$(window_node z)
[ "$(jq -r '"\(.shell) \(.app_id) \(.pid)"' <<<"$node")" = "xdg_shell launcher $LAUNCHER_PID" ] ||
  fail "the window is not the launcher's own xdg toplevel (app id launcher): $node"
echo "PASS: the window is the launcher's own xdg toplevel, app id launcher, titled z"

# At once, as soon as the window is there: the compositor has its answer.
click update
wait_for_records 1 "Update Game"
expect_record "dvupdate.exe 0" "Update Game"
echo "PASS: Update Game, clicked as soon as the window shows, starts dvupdate.exe"

# The box is drawn in the launcher's own window: it stays with it, above
# everything in it, and a click on the launcher cannot hide it.
click configure
wait_for_panel "$WORK/box.png" || fail "Configure Game without dvconfig.exe: no box; $(cat "$WORK/launcher.log")"
has_window "$BOX" && fail "the box is a window of its own"
read -r BOX_X BOX_Y BOX_W BOX_H < <(find_panel "$WORK/box.png")
[ $((2 * BOX_X + BOX_W - WIN_W)) -le 2 ] && [ $((2 * BOX_X + BOX_W - WIN_W)) -ge -2 ] &&
  [ $((2 * BOX_Y + BOX_H - WIN_H)) -le 2 ] && [ $((2 * BOX_Y + BOX_H - WIN_H)) -ge -2 ] ||
  fail "the box ($BOX_W x $BOX_H at $BOX_X,$BOX_Y) is not centred on the window"
expect_running "box shown"
echo "PASS: Configure Game without dvconfig.exe shows \"$BOX\" inside the window, centred"

# OK sits centred at the box's foot.
OK_X=$((WIN_X + BOX_X + BOX_W / 2)) OK_Y=$((WIN_Y + BOX_Y + BOX_H - 24))
click update
# The launcher takes the pointer's events in order: once OK shows pressed in,
# the click before it has been handled, and any program it started runs.
pointer press "$OK_X" "$OK_Y"
wait_for_new_picture "$WORK/box.png" "$WORK/box-after-click.png" ||
  fail "OK never showed pressed in; $(cat "$WORK/launcher.log")"
find_panel "$WORK/box-after-click.png" >/dev/null || fail "a click on the launcher hid the box"
wait_stubs_done
[ "$(grep -c . "$RECORD")" -eq 1 ] || fail "a click on the launcher ran a command while the box was up"
echo "PASS: while the box is up, clicks on the launcher start nothing and leave the box in front"

pointer release "$OK_X" "$OK_Y"
wait_for_no_panel || fail "the box is still there after OK"
capture_window "$WORK/shot1-after.png"
expect_picture "$WORK/edition1.png" "$WORK/shot1-after.png" "first edition after the box"
click update
wait_for_records 2 "Update Game after the box"
expect_running "box closed"
echo "PASS: OK closes the box, the window is whole again and the launcher goes on serving"

click play
wait_for_records 3 "Play Game"
expect_record $'dvupdate.exe 0\ndvupdate.exe 0\ndvremar.exe 0' "Play Game"
expect_exit_0 "Play Game"
echo "PASS: Play Game starts dvremar.exe and the launcher exits with status 0"

# --- Second edition, with no helper programs on PATH: the box needs none.
GAME=$WORK/game2
make_game_folder "$GAME"
: >"$RECORD"
AUDIO_DRIVER=disk start_launcher "$GAME" /nonexistent
expect_picture_soon "$WORK/edition2.png" "$WORK/shot2.png" "second edition" capture_window
expect_theme_heard "second edition"
echo "PASS: the second edition shows, drawn, and its theme plays"
click configure
wait_for_panel "$WORK/box2.png" || fail "no box without helper programs; $(cat "$WORK/launcher.log")"
wtype -k Return
wait_for_no_panel || fail "Return did not close the box"
grep -q "Couldn't launch" "$WORK/launcher.log" && fail "the box was written out: $(cat "$WORK/launcher.log")"
click exit
expect_exit_0 "Exit"
echo "PASS: the box shows without helper programs, Return closes it, and Exit ends the launcher"

# --- An output at scale 2: the same window, drawn with twice the pixels.
start_sway 2
GAME=$WORK/game3
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvupdate.exe"
: >"$RECORD"
start_launcher "$GAME" /usr/bin:/bin
[ "${WIN_W}x$WIN_H" = 800x598 ] || fail "at scale 2 the window is ${WIN_W}x$WIN_H, not 800x598"
expect_picture_soon "$WORK/edition1@2.png" "$WORK/shot3.png" "scale 2" capture_window
echo "PASS: at scale 2 the window is drawn at 1600x1196 pixels"
click update
wait_for_records 1 "Update Game at scale 2"
click exit
expect_exit_0 "Exit at scale 2"
echo "PASS: at scale 2 the commands are where they show"

# The compositor's close (a player's keyboard shortcut, a task bar's menu).
start_launcher "$GAME" /usr/bin:/bin
swaymsg '[title="^z$"] kill' >/dev/null || fail "sway could not close the window"
expect_exit_0 "sway's close"
echo "PASS: the compositor's close ends the launcher with status 0"

# --- The compositor goes away under the launcher: a lost display is a
# failure, as a lost X server is, and ends it with status 1 even while its
# audio device does not answer (the disk driver writing into a FIFO nobody
# reads): the failure's ending waits for no music.
for audio in dummy stuck; do
  if [ "$audio" = stuck ]; then
    start_sway 1
    rm -f "$WORK/theme.raw"
    mkfifo "$WORK/theme.raw"
    AUDIO_DRIVER=disk start_launcher "$GAME" /usr/bin:/bin
  else
    start_launcher "$GAME" /usr/bin:/bin
  fi
  stop_sway
  rc=0
  for _ in $(seq 500); do
    is_running "$LAUNCHER_PID" || break
    sleep 0.02
  done
  is_running "$LAUNCHER_PID" && fail "audio $audio: the launcher still runs 10 s after its compositor went"
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 1 ] ||
    fail "audio $audio: without its compositor the launcher ended with status $rc: $(cat "$WORK/launcher.log")"
  [ "$(grep -c . "$WORK/launcher.log")" -eq 1 ] && grep -q "^launcher: .*display" "$WORK/launcher.log" ||
    fail "audio $audio: without its compositor the launcher said: [$(cat "$WORK/launcher.log")]"
  echo "PASS: audio $audio: without its compositor the launcher ends with status 1 and says why"
done

# --- The keyboard: sway gives a new window the keyboard focus.
start_sway 2
: >"$RECORD"
start_launcher "$GAME" /usr/bin:/bin
expect_picture_soon "$WORK/edition1@2.png" "$WORK/unfocused.png" "before any key" capture_window
wtype -k Down -k Down -k Return
wait_for_records 1 "Down, Down, Return under sway"
expect_record "dvupdate.exe 0" "Down, Down, Return under sway"
wtype -k Escape
expect_exit_0 "Escape under sway"
echo "PASS: under sway Down, Down, Return starts dvupdate.exe and Escape ends the launcher"

# A key held repeats (Wayland leaves the repeat to the client, at the
# compositor's pace: 600 ms, then 25 a second), and a command runs once for
# however long its key is held.
start_sway 1
: >"$RECORD"
start_launcher "$GAME" /usr/bin:/bin
wtype -k Down -k Down -P Return -s 1500 -p Return
wait_for_records 1 "Return held on Update Game"
wait_stubs_done
expect_record "dvupdate.exe 0" "Return held on Update Game"
echo "PASS: Return held for 1.5 s runs Update Game once"
click exit
expect_exit_0 "Exit after Return held"

# --- A desktop session with Xwayland: DISPLAY is named too, and the window
# is still a Wayland one, not an X11 one on Xwayland.
SWAY_XWAYLAND=enable start_sway 1
swaymsg exec "echo \$DISPLAY >$WORK/runtime/display" >/dev/null
wait_until 200 test -s "$WORK/runtime/display" || fail "sway started no Xwayland"
DISPLAY=$(cat "$WORK/runtime/display")
export DISPLAY
: >"$RECORD"
start_launcher "$GAME" /usr/bin:/bin
node=$(window_node z)
[ "$(jq -r .shell <<<"$node")" = xdg_shell ] || fail "beside Xwayland ($DISPLAY) the window is $node"
click update
wait_for_records 1 "Update Game beside Xwayland"
click exit
expect_exit_0 "Exit beside Xwayland"
unset DISPLAY
echo "PASS: beside Xwayland the window is a Wayland toplevel, and its commands work"

# Starts the launcher in folder $1 with PATH $2 and the system's library $3
# hidden (/dev/null in its place).
start_without() {
  local file
  file=$(/sbin/ldconfig -p | awk -v name="$3" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
  [ -n "$file" ] || fail "no $3 on this machine to hide"
  # Mapped to root in a namespace of its own, the launcher could not reach
  # the socket of sway's user: a root test stays root.
  local hide=(unshare --mount)
  [ "$(id -u)" -eq 0 ] || hide+=(--map-root-user)
  (cd "$1" && PATH=$2 SDL_AUDIODRIVER=dummy exec "${hide[@]}" /bin/sh -c \
    'mount --bind /dev/null "$0" && exec ./launcher' "$(realpath "$file")" \
    {POINTER_IN}>&- {POINTER_OUT}<&- 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
}

# --- Without FreeType or fontconfig there is no box of the launcher's own to
# letter: the desktop's dialog program (zenity here, a stand-in that records
# what it is asked) says what to install, then status 1.
start_sway 1
mkdir -p "$WORK/dialog-bin"
cat >"$WORK/dialog-bin/zenity" <<STUB
#!/bin/sh
printf '%s\n' "\$@" >"$WORK/dialog.args"
STUB
chmod +x "$WORK/dialog-bin/zenity"
for case in "libfreetype.so.6 FreeType" "libfontconfig.so.1 fontconfig"; do
  read -r soname name <<<"$case"
  rm -f "$WORK/dialog.args"
  start_without "$GAME" "$WORK/dialog-bin:/usr/bin:/bin" "$soname"
  rc=0
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq 1 ] || fail "$name missing: status $rc: $(cat "$WORK/launcher.log")"
  [ -s "$WORK/dialog.args" ] || fail "$name missing: no dialog; $(cat "$WORK/launcher.log")"
  grep -qx -- "DvRemAR launcher needs $name" "$WORK/dialog.args" ||
    fail "$name missing: the dialog is not titled for it: $(cat "$WORK/dialog.args")"
  grep -q -- "Debian, Ubuntu: " "$WORK/dialog.args" ||
    fail "$name missing: the dialog names no package: $(cat "$WORK/dialog.args")"
  echo "PASS: without $name the desktop's dialog names it and what to install, then status 1"
done

# --- Without SDL the Wayland window works all the same, silent and without
# controllers: standard error says what is missing and names its package.
: >"$RECORD"
start_without "$GAME" /usr/bin:/bin libSDL2-2.0.so.0
read -r WIN_X WIN_Y WIN_W WIN_H < <(wait_for_window z) ||
  fail "without SDL no window appeared: $(cat "$WORK/launcher.log")"
# Clicked once it shows: sway takes clicks for a window only then.
expect_picture_soon "$WORK/edition1.png" "$WORK/no-sdl.png" "without SDL" capture_window
click update
wait_for_records 1 "Update Game without SDL"
grep -q "libsdl2-2.0-0" "$WORK/launcher.log" ||
  fail "SDL missing: standard error names no package: $(cat "$WORK/launcher.log")"
click exit
expect_exit_0 "Exit without SDL"
echo "PASS: without SDL the Wayland window shows and its commands work; standard error names SDL's package"
