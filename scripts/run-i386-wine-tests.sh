#!/usr/bin/env bash
# Runs the 32-bit Windows build's tests (build-windows-x86/) under 32-bit Wine
# in the i386 chroot that setup-i386-wine.sh makes (once per machine), in a
# copy of its ready Wine prefix. The chroot's mounts and its Wine server end
# with this script, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
root=$($sudo scripts/setup-i386-wine.sh)
build=$PWD/build-windows-x86
prefix=$build/wine-prefix
# A copy made afresh: no test sees what an earlier run left in the prefix.
$sudo rm -rf --one-file-system "$prefix"
$sudo cp -a "$root/opt/wine-prefix" "$prefix"
# The tests' folders are made here, where the chroot sees them too.
mkdir -p "$build/tmp"
$sudo env TMPDIR="$build/tmp" scripts/i386-chroot.sh "$root" --bind "$PWD" --wineserver "$prefix" -- \
  /bin/sh -c '
    # Wine starts its services with the first program, and they keep its
    # output: not a test's, which CTest would wait on for ever.
    tests/windows/wine_i386_run.sh "$1" cmd /c exit </dev/null >/dev/null 2>&1
    exec ctest --preset windows-x86' sh "$prefix"
