#!/usr/bin/env bash
# Runs a command with the 32-bit Windows build's Wine ready: the i386 chroot
# that setup-i386-wine.sh makes (once per machine), a fresh copy of its ready
# Wine prefix in BUILD/wine-prefix, and one Wine server for it throughout.
# The command gets TMPDIR=BUILD/tmp and WINE_I386_PREFIX; it runs on this
# machine, inside scripts/i386-chroot.sh's mount namespace, where the source
# tree and BUILD are bound into the chroot at their own paths (run Windows
# programs with tests/windows/wine_i386_run.sh). Its mounts and Wine server
# end with it, however it ends.
# Usage: scripts/i386-wine-session.sh BUILD COMMAND [ARGS...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD COMMAND [ARGS...]" >&2; exit 2; }
cd "$(dirname "$0")/.."
build=$(realpath "$1")
shift
# The command keeps the caller's environment (DISPLAY and the like).
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env)
root=$("${sudo[@]}" scripts/setup-i386-wine.sh)
prefix=$build/wine-prefix
# A copy made afresh: nothing sees what an earlier run left in the prefix.
"${sudo[@]}" rm -rf --one-file-system "$prefix"
"${sudo[@]}" cp -a "$root/opt/wine-prefix" "$prefix"
mkdir -p "$build/tmp"
exec "${sudo[@]}" env TMPDIR="$build/tmp" WINE_I386_PREFIX="$prefix" \
  scripts/i386-chroot.sh "$root" --bind "$PWD" --bind "$build" --wineserver "$prefix" -- "$@"
