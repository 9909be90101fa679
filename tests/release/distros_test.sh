#!/usr/bin/env bash
# The Linux release archive on other distributions than the one it is built
# on: Debian 13 (real SDL 2) and Debian testing (sdl2-compat over SDL 3), each
# a minimal chroot with a player's packages (scripts/setup-distro-chroot.sh,
# made once per machine). In each, the archive's launcher runs in a first
# edition's game folder under the host's Xvfb (distro_x11.sh) and headless
# sway at scales 1 and 2 (distro_sway.sh), and where the default build's
# controller test is there, it runs against the chroot's SDL (a game
# controller made with SDL's virtual joystick). Then testing's own sway, whose
# wlroots offers fractional scaling, runs the launcher at output scales 1.5
# and 1.25 (distro_fractional.sh, in a chroot of testing with sway beside a
# player's packages), against the default build's screenshot tool. Every case
# runs, whatever failed before it; the test fails if any did.
# Usage: distros_test.sh ARCHIVE [WL_POINTER] (as root; without WL_POINTER
# the test's Wayland pointer is compiled from tests/e2e/wl_pointer.cpp)
# DISTRO_SUITES names other suites than "trixie testing"; DISTRO_SCREENSHOT
# another screenshot tool than build/screenshot.
set -euo pipefail
ARCHIVE=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "${2:-}" ]; then
  wl_pointer=$(realpath "$2")
else
  wl_pointer=$work/wl_pointer
  # shellcheck disable=SC2046
  g++ -std=c++20 -O1 -o "$wl_pointer" "$repo/tests/e2e/wl_pointer.cpp" \
    $(pkg-config --cflags --libs wayland-client) || { echo "FAIL: cannot build the Wayland pointer" >&2; exit 1; }
fi

controller_test=${DISTRO_CONTROLLER_TEST:-$repo/build/tests/linux/controller_test}
screenshot=${DISTRO_SCREENSHOT:-$repo/build/screenshot}

failed=()
for suite in ${DISTRO_SUITES:-trixie testing}; do
  started=$SECONDS
  if ! root=$("$repo/scripts/setup-distro-chroot.sh" "$suite"); then
    echo "FAIL: no $suite chroot (see above)" >&2
    failed+=("$suite: chroot")
    continue
  fi
  admin=(--admindir="$root/var/lib/dpkg")
  sdl=$(dpkg-query "${admin[@]}" -W -f='${Version}' libsdl2-2.0-0)
  source=$(dpkg-query "${admin[@]}" -W -f='${source:Package}' libsdl2-2.0-0)
  [ "$source" = sdl2-compat ] &&
    sdl="$sdl (sdl2-compat over SDL $(dpkg-query "${admin[@]}" -W -f='${Version}' libsdl3-0))"
  echo "--- $(. "$root/etc/os-release" && echo "$PRETTY_NAME"): libsdl2-2.0-0 $sdl" \
    "(chroot ready in $((SECONDS - started)) s)"
  "$here/distro_x11.sh" "$root" "$ARCHIVE" || failed+=("$suite: X11")
  for scale in 1 2; do
    "$here/distro_sway.sh" "$root" "$ARCHIVE" "$wl_pointer" "$scale" || failed+=("$suite: sway at scale $scale")
  done
  if [ -x "$controller_test" ]; then
    if "$repo/scripts/distro-chroot.sh" "$root" --bind "$(dirname "$controller_test")" -- \
      env SDL_AUDIODRIVER=dummy "$controller_test" >"$work/controller.log" 2>&1; then
      echo "PASS: $suite: a game controller runs the commands ($(grep -o '[0-9]* tests from [0-9]* test suites ran' "$work/controller.log"))"
    else
      tail -n 20 "$work/controller.log" >&2
      failed+=("$suite: game controller")
    fi
  else
    echo "SKIP: $suite: no controller test at $controller_test (build the default preset)"
  fi
done

started=$SECONDS
if root=$("$repo/scripts/setup-distro-chroot.sh" testing-sway); then
  echo "--- $(. "$root/etc/os-release" && echo "$PRETTY_NAME"):" \
    "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package} ${Version}, ' sway 'libwlroots-*' |
      sed 's/, $//') (chroot ready in $((SECONDS - started)) s)"
  "$here/distro_fractional.sh" "$root" "$ARCHIVE" "$screenshot" "$wl_pointer" || failed+=("testing's sway at fractional scales")
else
  echo "FAIL: no testing-sway chroot (see above)" >&2
  failed+=("testing-sway: chroot")
fi
if [ ${#failed[@]} -gt 0 ]; then
  printf -v list '%s; ' "${failed[@]}"
  echo "FAIL: the archive on other distributions: ${list%; }" >&2
  exit 1
fi
echo "PASS: the archive's launcher works on ${DISTRO_SUITES:-trixie testing}, and under testing's sway at fractional scales"
