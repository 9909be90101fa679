#!/usr/bin/env bash
# Makes what runs the 32-bit Windows build on this machine, whose kernel runs
# no 32-bit code: qemu-i386 user-mode emulation for i386 programs, an i386
# Debian 12 chroot with Wine's 32-bit half, and a ready Wine prefix in it.
# All of it is kept in a cache folder: the first run takes about 6 minutes,
# a later one only checks. A step that did not finish (interrupted, or
# failed) is done again from its start.
# Usage: scripts/setup-i386-wine.sh (as root); prints the chroot's path.
# LAUNCHER_I386_WINE_CACHE names the cache folder.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/chroot-common.sh
. scripts/chroot-common.sh
cache=${LAUNCHER_I386_WINE_CACHE:-/var/cache/launcher-i386-wine}
root=$cache/root
# The ready prefix, as the chroot sees it.
prefix=/opt/wine-prefix

log() { echo "setup-i386-wine: $*" >&2; }
[ "$(id -u)" -eq 0 ] || { log "needs root (binfmt_misc, debootstrap, chroot)"; exit 1; }
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9

# --- The host's part. Its packages come with the 32-bit build's.
need_debootstrap "run scripts/setup.sh windows-x86"
mirror=$(debian_mirror)

# qemu-i386 from bookworm-backports (10.x), unpacked into the cache: the
# machine's apt sources stay as they are. Bookworm's own qemu 7.2 ignores
# MAP_FIXED_NOREPLACE, so that 32-bit Wine spends about a minute of every
# program's start probing the address space 64 KiB at a time.
qemu=$cache/qemu/usr/bin/qemu-i386
if [ ! -x "$qemu" ]; then
  log "fetching qemu-user from bookworm-backports"
  apt_dir=$cache/apt-backports
  rm -rf "$apt_dir" "$cache/qemu"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/deb"
  echo "deb [signed-by=$keyring] $mirror bookworm-backports main" \
    >"$apt_dir/sources.list"
  apt_private=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User=root)
  apt-get "${apt_private[@]}" update -qq >&2
  (cd "$apt_dir/deb" && apt-get "${apt_private[@]}" download qemu-user/bookworm-backports >&2)
  dpkg-deb -x "$apt_dir"/deb/qemu-user_*.deb "$cache/qemu.partial"
  mv "$cache/qemu.partial" "$cache/qemu"
  rm -rf "$apt_dir"
fi
"$qemu" --version | head -n1 >&2

# i386 programs run through that qemu. Debian registers no i386 interpreter
# on amd64; F opens it now, so that it works inside the chroot too. The entry
# has the project's own name: the newest entry for the same magic wins.
binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/launcher-i386
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
if [ -e "$entry" ] && ! grep -qx "interpreter $qemu" "$entry"; then
  echo -1 >"$entry"
fi
if [ ! -e "$entry" ]; then
  log "registering $qemu for i386 programs"
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":launcher-i386:M::$magic:$mask:$qemu:F" >"$binfmt/register"
fi
grep -qx enabled "$entry" || echo 1 >"$entry"

# --- The chroot: a minimal i386 Debian 12, with the same suites as the host
# (updates and security too).
host_suites() {
  [ -f /etc/apt/sources.list.d/debian.sources ] || return 0
  rm -f "$1/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/debian.sources "$1/etc/apt/sources.list.d/"
}
debootstrap_once "$cache" i386 bookworm "$mirror" "about 3 minutes" host_suites

# --- Wine's 32-bit half in it, with what plays the theme: GStreamer's MP3
# parser and decoder, and PulseAudio's client library for Wine's sound driver.
wine_packages=(wine wine32 fonts-liberation2 gstreamer1.0-plugins-base gstreamer1.0-plugins-good libpulse0)
if [ "$(cat "$cache/packages.ok" 2>/dev/null)" != "${wine_packages[*]}" ]; then
  rm -f "$cache/packages.ok"
  log "installing ${wine_packages[*]} in the chroot (about 3 minutes)"
  started=$SECONDS
  scripts/i386-chroot.sh "$root" -- chroot "$root" /bin/sh -c '
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "$@" && apt-get clean' \
    sh "${wine_packages[@]}" >"$cache/apt.log" 2>&1 ||
    { log "the chroot's apt-get failed: $(tail -5 "$cache/apt.log")"; exit 1; }
  log "the packages took $((SECONDS - started)) s"
  echo "${wine_packages[*]}" >"$cache/packages.ok"
fi

# --- The Wine prefix, made once (half a minute). No Mono or Gecko (their
# installers would ask), no menu entries for the prefix's programs. The
# program that starts the set-up waits for it only 5 minutes, then goes on
# without it and fails ("could not load kernel32.dll"): so its status says
# nothing. The set-up has ended when the Wine server has; then a program must
# run in the prefix.
prefix_stamp="win32 $(chroot "$root" dpkg-query -W -f='${Version}' wine32 2>/dev/null)"
if [ "$(cat "$cache/prefix.ok" 2>/dev/null)" != "$prefix_stamp" ]; then
  rm -f "$cache/prefix.ok"
  rm -rf --one-file-system "$root$prefix"
  log "making the Wine prefix (about half a minute)"
  started=$SECONDS
  scripts/i386-chroot.sh "$root" -- chroot "$root" /usr/bin/env \
    WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=fixme-all \
    WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' \
    /bin/sh -c 'wineboot -i; wineserver -w; wine cmd /c exit && wineserver -w' \
    </dev/null >"$cache/wineboot.log" 2>&1 ||
    { log "the prefix does not work: $(tail -5 "$cache/wineboot.log")"; exit 1; }
  [ -f "$root$prefix/system.reg" ] || { log "wineboot made no registry: $(tail -5 "$cache/wineboot.log")"; exit 1; }
  log "the prefix took $((SECONDS - started)) s"
  echo "$prefix_stamp" >"$cache/prefix.ok"
fi

echo "$root"
