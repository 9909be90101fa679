#!/usr/bin/env bash
# Runs the 32-bit Windows build's tests (build-windows-x86/) under 32-bit Wine
# in the i386 chroot, through qemu user-mode emulation (see
# i386-wine-session.sh). The tests' X server ends with this script, however
# it ends. Arguments go to ctest (-R e2e: only the end-to-end test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows-x86
mkdir -p "$build/tmp"

# One X server for all the tests: Wine's services, started once, show their
# windows on it (a restart with another display costs seconds emulated).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$build/tmp/display" \
  2>"$build/tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s "$build/tmp/display" ] && break
  sleep 0.05
done
[ -s "$build/tmp/display" ] || { echo "Xvfb did not start: $(cat "$build/tmp/xvfb.log")" >&2; exit 1; }
display=":$(head -n1 "$build/tmp/display")"

DISPLAY="$display" E2E_DISPLAY="$display" scripts/i386-wine-session.sh "$build" /bin/sh -c '
    # Wine starts its services with the first program, and they keep its
    # output: not a test'"'"'s, which CTest would wait on for ever.
    tests/windows/wine_i386_run.sh "$WINE_I386_PREFIX" cmd /c exit </dev/null >/dev/null 2>&1
    exec ctest --preset windows-x86 "$@"' sh "$@"
