#!/usr/bin/env bash
# Builds and runs every test: scripts/test.sh [PRESET] (default, asan, tsan,
# windows-x64, windows-x86; release builds the release archives and tries
# them as a player would, the Linux one also in Debian 13 and Debian testing
# chroots, made once per machine).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
if [ "$preset" = release ]; then
  scripts/release.sh
  # The test tools (Xvfb, sway, debootstrap for other distributions' chroots).
  scripts/setup.sh release-tests
  # The Windows stand-ins for the game are test programs of the Windows builds.
  scripts/setup.sh windows-x64
  scripts/setup.sh windows-x86
  exec tests/release/archives_test.sh dist build-windows-x64 build-windows-x86
fi
scripts/setup.sh "$preset"
case "$preset" in
  windows-x86)
    scripts/check-windows-exe.sh build-windows-x86/launcher.exe PE32 "$(scripts/project-version.sh)"
    # This kernel runs no 32-bit code: the tests run under 32-bit Wine in an
    # i386 chroot, through qemu user-mode emulation, set up once per machine.
    scripts/run-i386-wine-tests.sh
    ;;
  windows-x64)
    scripts/check-windows-exe.sh build-windows-x64/launcher.exe PE32+ "$(scripts/project-version.sh)"
    # The tests' Wine keeps running between them; end it however they end.
    trap 'tests/windows/wine_run.sh "$PWD/build-windows-x64/wine-prefix" --stop' EXIT
    # A new Wine prefix takes a while: make it before the first test looks for its cases.
    tests/windows/wine_run.sh "$PWD/build-windows-x64/wine-prefix" cmd /c exit </dev/null >/dev/null 2>&1
    ctest --preset "$preset"
    ;;
  *)
    ctest --preset "$preset"
    ;;
esac
