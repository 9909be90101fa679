# Sourced by the end-to-end tests after xvfb.sh: the launcher started in game
# folders, clicked, and the stub programs it starts.

# shellcheck source=game.sh
source "$(dirname "${BASH_SOURCE[0]}")/game.sh"

# Label centres in the client area; Label2 and Label4 are clicked clear of
# where the rectangles overlap.
declare -A AT=(
  [play]="100 452"
  [configure]="100 477"
  [update]="100 500"
  [exit]="96 520"
  [caption]="44 590"
)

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

