#!/usr/bin/env bash
# The Linux launcher runs on any desktop distribution from glibc 2.34 on
# (Ubuntu 22.04, Debian 12, Fedora 35, RHEL 9 and later; Arch, SteamOS): it
# names only libraries that every distribution names alike, asks glibc for
# nothing newer than 2.34, and calls no SDL function newer than Ubuntu
# 22.04's SDL 2.0.20 (as this machine's SDL headers date each one). SDL itself
# is not among the libraries it needs: on X11 its first frame is up before
# SDL is loaded, and each SDL function is looked up by name
# (src/backends/sdl/sdl_forwarding.cpp).
# Usage: portable_binary_test.sh LAUNCHER [SDL_HEADERS]
set -euo pipefail
LAUNCHER=$1
SDL_HEADERS=${2:-/usr/include/SDL2}
FORWARDING=$(dirname "$0")/../../src/backends/sdl/sdl_forwarding.cpp
GLIBC_FLOOR=2.34
SDL_FLOOR=2.0.20

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The C library; X11's and Wayland's client libraries, which
# SDL itself loads; and the dynamic loader, the program's own interpreter
# (static libstdc++'s thread-local storage is resolved there).
allowed="libc.so.6 libm.so.6 libX11.so.6 libwayland-client.so.0 ld-linux-x86-64.so.2"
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

# Each SDL function it calls, with the release its header says it came with.
[ -f "$SDL_HEADERS/SDL.h" ] || fail "no SDL headers at $SDL_HEADERS to date its SDL functions by"
linked=$(grep -oE 'SDL_REAL\(SDL_[A-Za-z0-9_]+\)' "$FORWARDING" | sed 's/SDL_REAL(\(.*\))/\1/' | sort -u)
[ -n "$linked" ] || fail "found no SDL functions in $FORWARDING"
for name in $linked; do
  grep -qaF "$name" "$LAUNCHER" || fail "$LAUNCHER does not look $name up: is $FORWARDING its source?"
done
newer=$(awk -v floor="$SDL_FLOOR" -v linked="$linked" '
  function newer(a, b,   x, y, i) {
    split(a, x, "."); split(b, y, ".")
    for (i = 1; i <= 3; i++) if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
    return 0
  }
  BEGIN { n = split(linked, names, "\n"); for (i = 1; i <= n; i++) wanted[names[i]] = 1 }
  /available since SDL [0-9]/ { match($0, /SDL [0-9.]*[0-9]/); since = substr($0, RSTART + 4, RLENGTH - 4) }
  /extern DECLSPEC/ && match($0, /SDL_[A-Za-z0-9_]+ *\(/) {
    name = substr($0, RSTART, RLENGTH); sub(/ *\($/, "", name)
    if ((name in wanted) && since != "" && newer(since, floor)) print name " (SDL " since ")"
    since = ""
  }' "$SDL_HEADERS"/*.h | sort -u)
[ -z "$newer" ] || fail "$LAUNCHER calls SDL functions newer than $SDL_FLOOR: $(paste -sd " " <<<"$newer")"
echo "PASS: $LAUNCHER calls no SDL function newer than $SDL_FLOOR ($(echo "$linked" | wc -l) functions)"

# SDL serves sound and controllers only: the window is the launcher's own on
# every window system, so no function of SDL's video is looked up.
video=$(for header in SDL_video.h SDL_syswm.h SDL_messagebox.h SDL_render.h SDL_surface.h; do
  grep -h 'extern DECLSPEC' "$SDL_HEADERS/$header" | grep -oE 'SDL_[A-Za-z0-9_]+ *\(' | sed 's/ *($//'
done | sort -u | comm -12 - <(echo "$linked"))
[ -z "$video" ] || fail "$LAUNCHER looks up SDL's video: $(paste -sd " " <<<"$video")"
for name in SDL_CreateWindow SDL_GetWindowWMInfo SDL_VideoInit; do
  grep -qaF "$name" "$LAUNCHER" && fail "$LAUNCHER names $name"
done
echo "PASS: $LAUNCHER looks up no function of SDL's video"
