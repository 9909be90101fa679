# Sourced by the end-to-end tests: a private X server and helpers around it.
# shellcheck source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"

XVFB_PID=
# Every wait is this many times as long: for programs under emulation.
WAIT_FACTOR=${WAIT_FACTOR:-1}

# The number of tries of a wait that takes $1 tries normally.
tries() {
  echo $(($1 * WAIT_FACTOR))
}

# A pause of $1 seconds normally.
waited() {
  awk -v s="$1" -v f="$WAIT_FACTOR" 'BEGIN {print s * f}'
}

stop_session() {
  # SIGKILL: a launcher that failed a test may no longer answer anything else.
  end_process "$LAUNCHER_PID" KILL
  # A server a test stopped (SIGSTOP) takes SIGTERM only once continued.
  end_process "$XVFB_PID" CONT
  end_process "$XVFB_PID"
}

# Starts Xvfb on the first free display, with a screen of $1 (1280x1024 by
# default; WIDTHxHEIGHTxDEPTH for another depth than 24) and any further Xvfb
# options given, and exports DISPLAY.
start_xvfb() {
  local size=${1:-1280x1024}
  shift $(($# > 0 ? 1 : 0))
  [[ "$size" == *x*x* ]] || size=${size}x24
  # -noreset: otherwise the server restarts whenever its last client leaves,
  # and a launcher connecting at that moment finds no display. A server
  # started before wrote its number into the same file: the background job
  # empties it only once it runs, and until then the wait below would read
  # the old number.
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset "$@" 3>"$WORK/display" \
    2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  wait_until 100 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$WORK/display")"
}

# Prints the id of the mapped top-level window titled $1 (the launcher's "z"
# by default), waiting up to 10 s.
wait_for_window() {
  local title=${1:-z} id
  for _ in $(seq "$(tries 200)"); do
    id=$(xwininfo -root -children 2>/dev/null | grep -F "\"$title\":" | awk '{print $1; exit}')
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

window_size() {
  xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}'
}
