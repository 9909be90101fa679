#!/usr/bin/env bash
# Makes a minimal amd64 Debian chroot of SUITE (trixie or testing) with what a
# player installs for the Linux launcher (README.txt's packages) and the
# libraries SDL loads to open X11 and Wayland windows, and nothing of the
# build: the release archive's launcher is tried there as on that system.
# testing-sway is testing with its own sway beside those (and grim, jq and
# wtype to look at and type into it): a newer wlroots than the build
# machine's, which offers fractional scaling.
# It is kept in a cache folder: the first run takes about half a minute
# (some 370 MB, mostly Mesa and LLVM, which SDL's package depends on), a later
# one only checks. A step that did not finish (interrupted, or failed) is
# done again from its start.
# Usage: scripts/setup-distro-chroot.sh SUITE (as root); prints the chroot's path.
# LAUNCHER_DISTRO_CACHE names the cache folder (one chroot per suite in it).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/chroot-common.sh
. scripts/chroot-common.sh

log() { echo "setup-distro-chroot: $*" >&2; }
[ $# -eq 1 ] || { echo "usage: $0 trixie|testing|testing-sway" >&2; exit 2; }
suite=$1
# The Debian suite each chroot is made of, and the compositor's packages.
compositor_packages=()
case "$suite" in
  trixie | testing) debian_suite=$suite ;;
  testing-sway) debian_suite=testing compositor_packages=(sway grim jq wtype) ;;
  *) log "unknown suite $suite (trixie, testing or testing-sway)"; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { log "needs root (debootstrap, chroot)"; exit 1; }
cache=${LAUNCHER_DISTRO_CACHE:-/var/cache/launcher-distros}/$suite
root=$cache/root
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9

need_debootstrap "apt-get install debootstrap debian-archive-keyring"
# Bookworm's debootstrap knows trixie and testing (as sid), and its keyring
# holds the trixie keys that sign both suites' Release files.
[ -e "/usr/share/debootstrap/scripts/$debian_suite" ] ||
  { log "this debootstrap ($(dpkg-query -W -f='${Version}' debootstrap 2>/dev/null)) does not know $debian_suite"; exit 1; }

mirror=$(debian_mirror)

# --- The base system.
debootstrap_once "$cache" amd64 "$debian_suite" "$mirror" "about half a minute"

# --- A player's packages: README.txt's apt-get line, and what SDL (2, or 3
# under sdl2-compat) opens for X11 and Wayland windows. Nothing of the build.
player_packages=(libsdl2-2.0-0 libsdl2-mixer-2.0-0 libfontconfig1 fonts-liberation2)
window_packages=(libx11-6 libxext6 libxcursor1 libxi6 libxfixes3 libxrandr2 libxss1
  libxkbcommon0 libwayland-client0 libwayland-cursor0 libwayland-egl1 libdecor-0-0)
# The build machine's serif face, the labels' fallback for Sylfaen.
# fontconfig-config asks for it first, but testing's apt takes fonts-liberation
# for that instead, and there fontconfig 2.17 answers "serif" with Liberation
# Mono: the chroots would differ by an accident of apt's choice.
font_packages=(fonts-dejavu-core)
packages=("${player_packages[@]}" "${window_packages[@]}" "${font_packages[@]}"
  "${compositor_packages[@]}")
if [ "$(cat "$cache/packages.ok" 2>/dev/null)" != "${packages[*]}" ]; then
  rm -f "$cache/packages.ok"
  log "installing ${packages[*]} in the chroot (some seconds)"
  # A mirror's Release file may have passed its Valid-Until (a testing
  # snapshot not refreshed for weeks): still signed, and all there is.
  started=$SECONDS
  scripts/distro-chroot.sh "$root" -- /bin/sh -c '
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o Acquire::Check-Valid-Until=false update -qq && apt-get install -y -qq --no-install-recommends "$@" &&
    apt-get clean && rm -rf /var/lib/apt/lists/*' \
    sh "${packages[@]}" </dev/null >"$cache/apt.log" 2>&1 ||
    { log "the chroot's apt-get failed (log: $cache/apt.log): $(tail -5 "$cache/apt.log")"; exit 1; }
  log "the packages took $((SECONDS - started)) s"
  echo "${packages[*]}" >"$cache/packages.ok"
fi

echo "$root"
