# Sourced by the Wayland end-to-end tests after sway.sh: where the
# launcher's commands are, and its window and the box drawn in it as they
# show on the screen (WIN_X WIN_Y WIN_W WIN_H: the window on the layout).

# Label centres in the client area (design pixels), as in commands_test.sh.
declare -A AT=(
  [play]="100 452"
  [configure]="100 477"
  [update]="100 500"
  [exit]="96 520"
)

# Starts the launcher in folder $1 with PATH $2 and sets WIN_X WIN_Y WIN_W
# WIN_H to its window's place on the layout (logical pixels). With
# AUDIO_DRIVER=disk what it plays lands in $WORK/theme.raw.
start_launcher() {
  (cd "$1" && PATH=$2 SDL_AUDIODRIVER=${AUDIO_DRIVER:-dummy} SDL_DISKAUDIOFILE="$WORK/theme.raw" \
    exec ./launcher {POINTER_IN}>&- {POINTER_OUT}<&- 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  read -r WIN_X WIN_Y WIN_W WIN_H < <(wait_for_window z) ||
    fail "no window appeared: $(cat "$WORK/launcher.log")"
}

click() {
  local x y
  read -r x y <<<"${AT[$1]}"
  click_at $((WIN_X + x)) $((WIN_Y + y))
}

# The window as it is on the screen, at the output's own pixels.
capture_window() {
  grim -g "$WIN_X,$WIN_Y ${WIN_W}x$WIN_H" "$1"
}

# Prints "X Y WIDTH HEIGHT" of the message box drawn in window picture $1:
# its caption bar is the only navy in the window, and its frame runs down
# from the bar's left end.
find_panel() {
  local bar w h x y
  bar=$(convert "$1" -alpha off -fill black +opaque '#000080' -fill white -opaque '#000080' \
    -format '%@' info: 2>/dev/null) || return 1
  [[ "$bar" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=$((BASH_REMATCH[3] - 1)) y=$((BASH_REMATCH[4] - 1))
  [ "$w" -ge 100 ] && [ "$h" -ge 10 ] || return 1
  h=$(convert "$1" -alpha off -crop "1x$(($(identify -format %h "$1") - y))+$x+$y" +repage \
    -depth 8 txt:- | awk -F'[,: ]+' '/ #404040 / { if ($2 == n) n++ } END { print n + 0 }')
  echo "$x $y $((w + 2)) $h"
}

# Waits for the box to show in the window; keeps the picture in $1.
wait_for_panel() {
  for _ in $(seq 100); do
    capture_window "$1"
    find_panel "$1" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the window to show other pixels than picture $1; keeps them in $2.
wait_for_new_picture() {
  for _ in $(seq 100); do
    capture_window "$2"
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ] && return 0
    sleep 0.1
  done
  return 1
}

wait_for_no_panel() {
  for _ in $(seq 100); do
    capture_window "$WORK/no-box.png"
    find_panel "$WORK/no-box.png" >/dev/null || return 0
    sleep 0.1
  done
  return 1
}

