#!/usr/bin/env bash
# The real launcher under GNOME's compositor (mutter, headless Wayland): the
# window it is given, what mutter says about it, and what the launcher says.
# Bare mutter offers neither screen capture nor a virtual pointer to a
# client, so the window is seen through the launcher's own protocol trace:
# the buffers it attaches and the sizes mutter configures.
# Usage: mutter_wayland_test.sh LAUNCHER ASSETS_DIR
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=mutter_wayland.sh
source "$(dirname "$0")/mutter_wayland.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

# "SHOWN CONFIGURED": the size of the last buffer attached to the window and
# the last size mutter configured it to, as "800x598 800x598", once both are
# known.
window_sizes() {
  awk '
    /wl_shm_pool@[0-9]+\.create_buffer\(/ {
      # create_buffer(new id wl_buffer@N, offset, width, height, stride, format)
      match($0, /wl_buffer@[0-9]+/); id = substr($0, RSTART, RLENGTH)
      split(substr($0, index($0, "create_buffer(")), a, ", "); size[id] = a[3] "x" a[4]
    }
    /wl_surface@[0-9]+\.attach\(wl_buffer@/ {
      match($0, /wl_buffer@[0-9]+/); shown = size[substr($0, RSTART, RLENGTH)]
    }
    /xdg_toplevel@[0-9]+\.configure\([1-9]/ {
      split(substr($0, index($0, "configure(") + 10), a, ", "); configured = a[1] "x" a[2]
    }
    END { if (shown != "" && configured != "") print shown, configured }' "$WORK/launcher.log"
}

# Whether the launcher's last wl_display.sync in the trace has its answer: the
# callback's done, or its id given back.
last_round_trip_answered() {
  awk '
    / -> wl_display@1\.sync\(new id wl_callback@[0-9]+\)/ {
      match($0, /wl_callback@[0-9]+/); id = substr($0, RSTART + 12, RLENGTH - 12); answered = 0
      next
    }
    id != "" && ($0 ~ "wl_callback@" id "\\.done\\(" || $0 ~ "wl_display@1\\.delete_id\\(" id "\\)") {
      answered = 1
    }
    END { exit !(id != "" && answered) }' "$WORK/launcher.log"
}

start_mutter 1280x1024
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
before=$(wc -l <"$MUTTER_LOG")
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client \
  exec ./launcher 2>"$WORK/launcher.log") &
LAUNCHER_PID=$!
sizes=
for _ in $(seq 200); do
  sizes=$(window_sizes)
  [ -n "$sizes" ] && break
  expect_running "start"
  sleep 0.05
done
[ "$sizes" = "800x598 800x598" ] ||
  fail "mutter shows a window of [${sizes}] (drawn, configured), not 800x598"
echo "PASS: mutter shows the window at 800x598"

# What mutter has to say about a client's requests it says as it handles
# them: once it has answered the launcher's last round trip, it has said it
# of every request before. The launcher's answer to the size it was given
# comes after that round trip and gets no reply: only time covers it.
wait_until 200 last_round_trip_answered ||
  fail "mutter never answered the launcher's last round trip: $(launcher_said)"
sleep 0.5
expect_running "shown"
said=$(tail -n +$((before + 1)) "$MUTTER_LOG" | grep -i 'warning' || true)
[ -z "$said" ] || fail "mutter warns about the launcher: $said"
echo "PASS: mutter accepts the window without a warning"
said=$(launcher_said)
[ -z "$said" ] || fail "the launcher said on a healthy desktop: $said"
echo "PASS: the launcher says nothing on standard error"
