#!/usr/bin/env bash
# The real launcher under KDE's compositor (KWin, headless Wayland) at output
# scales 1.2, 1.5 and 2, which KWin offers through its own
# wp_fractional_scale_v1 with wp_viewporter: the frame last shown is a buffer
# of the design's size times the scale, rounded (960x718 at 1.2), brought to
# 800x598 by the viewport, and KWin shows it as the screenshot tool draws
# the window at that scale, pixel for pixel (its screenshot at the output's
# own resolution). KWin places the window where it likes: a KWin script
# moves it to 100,100, a place on whole pixels at every scale here. Last, a
# faulty compositor's configure of INT32_MAX x INT32_MAX (made so by a shim
# loaded into the launcher) must be bounded, not overflow the buffer's size.
# Usage: kwin_scale_test.sh LAUNCHER ASSETS_DIR SCREENSHOT [SCALE...]
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SCREENSHOT=$(realpath "$3")
shift 3
SCALES=("$@")
[ ${#SCALES[@]} -gt 0 ] || SCALES=(1.2 1.5 2)
# shellcheck source=kwin.sh
source "$(dirname "$0")/kwin.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

# The layout's size, in logical units at every scale.
OUTPUT_W=1280 OUTPUT_H=1024
WIN_X=100 WIN_Y=100

# KWin afresh, its one output at scale $1 (the output's pixels are the
# layout's times it).
start_kwin_at() {
  stop_kwin
  start_kwin "$OUTPUT_W" "$OUTPUT_H" "$1"
}

# The launcher's window moved to WIN_X,WIN_Y, then what KWin shows there
# (800x598 on the layout) at the output's own pixels, into PNG $1.
capture_window() {
  kwin_script place "var all = workspace.clientList();
for (var i = 0; i < all.length; i++)
  if (all[i].resourceClass == 'launcher')
    all[i].frameGeometry = {x: $WIN_X, y: $WIN_Y, width: 800, height: 598};"
  capture_area "$WIN_X" "$WIN_Y" 800 598 "$1"
}

# From the protocol log $1 (WAYLAND_DEBUG), for the last commit of the
# toplevel's surface that showed a buffer: "WIDTHxHEIGHT scale S destination
# DW DH", the buffer's size and what the surface was last told.
last_shown_frame() {
  awk '
    function id(text, type) {
      return match(text, type "[@#][0-9]+") ? substr(text, RSTART, RLENGTH) : ""
    }
    / -> xdg_wm_base[@#][0-9]+\.get_xdg_surface\(/ { surface = id($0, "wl_surface") }
    / -> wl_shm_pool[@#][0-9]+\.create_buffer\(/ {
      split(substr($0, index($0, "create_buffer(") + 14), a, /[ ,()]+/)
      size[id($0, "wl_buffer")] = a[5] "x" a[6]
    }
    surface != "" && index($0, " -> " surface ".attach(") { attached = id($0, "wl_buffer") }
    surface != "" && index($0, " -> " surface ".set_buffer_scale(") { split($0, a, /[()]/); scale = a[2] }
    / -> wp_viewport[@#][0-9]+\.set_destination\(/ {
      split(substr($0, index($0, "set_destination(") + 16), d, /[ ,)]+/)
      destination = d[1] " " d[2]
    }
    surface != "" && index($0, " -> " surface ".commit()") && attached != "" {
      shown = size[attached] " scale " (scale == "" ? 1 : scale) " destination " (destination == "" ? "none" : destination)
      attached = ""
    }
    END { print shown }
  ' "$1"
}

GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe

for SCALE in "${SCALES[@]}"; do
  WHAT="KWin at scale $SCALE"
  start_kwin_at "$SCALE"
  (cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client \
    exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  wait_until 200 grep -q 'xdg_surface[@#][0-9]*\.configure(' "$WORK/launcher.log" ||
    fail "$WHAT: the launcher was never configured: $(launcher_said)"

  preferred=$(awk -v s="$SCALE" 'BEGIN { print int(s * 120 + 0.5) }')
  want=$(awk -v s="$SCALE" 'function r(x) { return int(x + 0.5) } BEGIN { print r(800 * s) "x" r(598 * s) }')
  "$SCREENSHOT" 1 "$WORK/want.png" "$SCALE" || fail "$WHAT: the screenshot tool failed"
  [ "$(identify -format '%wx%h' "$WORK/want.png")" = "$want" ] ||
    fail "$WHAT: the screenshot tool draws $(identify -format '%wx%h' "$WORK/want.png"), not $want"
  expect_picture_soon "$WORK/want.png" "$WORK/window.png" "$WHAT: the window" capture_window
  echo "PASS: $WHAT: KWin shows the window at $want pixels as the screenshot tool draws it"

  grep -Eq "wp_fractional_scale_v1[@#][0-9]+\.preferred_scale\($preferred\)" "$WORK/launcher.log" ||
    fail "$WHAT: no preferred_scale($preferred) in the protocol log: $(grep -E 'preferred_scale' "$WORK/launcher.log" | tail -n 3)"
  shown=$(last_shown_frame "$WORK/launcher.log")
  [ "$shown" = "$want scale 1 destination 800 598" ] ||
    fail "$WHAT: the frame last shown is [$shown], not a $want buffer brought to 800x598 by the viewport"
  echo "PASS: $WHAT: told preferred_scale($preferred), the window shows a $want buffer at 800x598"

  said=$(launcher_said)
  [ -z "$said" ] || fail "$WHAT: the launcher said: $said"
  kill -TERM "$LAUNCHER_PID"
  expect_exit_0 "$WHAT: SIGTERM"
  stop_kwin
done

# The shim: every xdg_toplevel.configure the launcher hears is made
# INT32_MAX x INT32_MAX (its listener's first member wrapped).
cc -shared -fPIC -o "$WORK/huge_configure.so" -x c - -ldl <<'SHIM' || fail "cannot build the shim"
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <string.h>
struct wl_proxy;
const char* wl_proxy_get_class(struct wl_proxy* proxy);
typedef void (*Configure)(void*, void*, int32_t, int32_t, void*);
static void (**given)(void);
static void (*wrapped[4])(void);
static void configure(void* data, void* toplevel, int32_t w, int32_t h, void* states) {
  (void)w, (void)h;
  ((Configure)given[0])(data, toplevel, INT32_MAX, INT32_MAX, states);
}
int wl_proxy_add_listener(struct wl_proxy* proxy, void (**listener)(void), void* data) {
  int (*real)(struct wl_proxy*, void (**)(void), void*) = dlsym(RTLD_NEXT, "wl_proxy_add_listener");
  if (strcmp(wl_proxy_get_class(proxy), "xdg_toplevel") != 0) return real(proxy, listener, data);
  given = listener;
  memcpy(wrapped, listener, sizeof wrapped);
  wrapped[0] = (void (*)(void))configure;
  return real(proxy, wrapped, data);
}
SHIM
# A sanitizer's run-time must come first of all libraries: before the shim.
preload=$(ldd "$LAUNCHER" | grep -o '/[^ ]*lib[at]san\.so[^ ]*' | head -n1 || true)
preload=${preload:+$preload:}$WORK/huge_configure.so
WHAT="KWin at scale 1.2, configured at INT32_MAX x INT32_MAX"
start_kwin_at 1.2
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client \
  LD_PRELOAD="$preload" exec ./launcher 2>"$WORK/launcher.log") &
LAUNCHER_PID=$!
# 8192 (the bound) at 1.2: 9830 pixels a side.
frame_of_bound() { [ "$(last_shown_frame "$WORK/launcher.log")" = "9830x9830 scale 1 destination 8192 8192" ]; }
# A frame of that size takes a while to draw, the more so under the sanitizers.
wait_until 1200 frame_of_bound ||
  fail "$WHAT: the frame last shown is [$(last_shown_frame "$WORK/launcher.log")], not 9830x9830 at 8192x8192: $(launcher_said)"
expect_running "$WHAT"
said=$(launcher_said)
[ -z "$said" ] || fail "$WHAT: the launcher said: $said"
echo "PASS: $WHAT: the window taken as 8192x8192, its buffer 9830x9830"
kill -TERM "$LAUNCHER_PID"
expect_exit_0 "$WHAT: SIGTERM"
