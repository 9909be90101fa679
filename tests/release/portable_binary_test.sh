#!/usr/bin/env bash
# The Linux launcher runs on any desktop distribution from glibc 2.34 on
# (Ubuntu 22.04, Debian 12, Fedora 35, RHEL 9 and later; Arch, SteamOS): it
# names only libraries that every distribution names alike, and asks glibc
# for nothing newer than 2.34.
# Usage: portable_binary_test.sh LAUNCHER
set -euo pipefail
LAUNCHER=$1
GLIBC_FLOOR=2.34

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# SDL2 and the C library; X11's and Wayland's client libraries, which SDL
# itself loads; and the dynamic loader, the program's own interpreter (static
# libstdc++'s thread-local storage is resolved there).
allowed="libSDL2-2.0.so.0 libc.so.6 libm.so.6 libX11.so.6 libwayland-client.so.0 ld-linux-x86-64.so.2"
needed=$(readelf -d "$LAUNCHER" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no libraries in $LAUNCHER"
for soname in $needed; do
  [[ " $allowed " == *" $soname "* ]] || fail "$LAUNCHER needs $soname, which distributions name apart or lack"
done
echo "PASS: $LAUNCHER needs only $(echo $needed)"

# Every versioned symbol it takes from the system is glibc's, no newer than the floor.
versions=$(objdump -T "$LAUNCHER" | grep -oE '\(([A-Za-z_]+)[^)]*\)' | tr -d '()' | sort -Vu)
[ -n "$versions" ] || fail "objdump found no symbol versions in $LAUNCHER"
for version in $versions; do
  case "$version" in
    GLIBC_PRIVATE) fail "$LAUNCHER uses glibc's private symbols" ;;
    GLIBC_[0-9]*)
      newest=$(printf '%s\n%s\n' "${version#GLIBC_}" "$GLIBC_FLOOR" | sort -V | tail -n1)
      [ "$newest" = "$GLIBC_FLOOR" ] ||
        fail "$LAUNCHER needs $version: $(objdump -T "$LAUNCHER" | grep -F "($version)" | awk '{print $NF}' | paste -sd ' ')" ;;
    *) fail "$LAUNCHER needs symbol version $version (not glibc's): $(objdump -T "$LAUNCHER" | grep -F "($version)" | awk '{print $NF}' | paste -sd ' ')" ;;
  esac
done
echo "PASS: $LAUNCHER asks glibc for nothing newer than $GLIBC_FLOOR ($(echo $versions | awk '{print $NF}') at most)"
