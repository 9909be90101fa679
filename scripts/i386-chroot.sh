#!/usr/bin/env bash
# Runs a command beside the i386 chroot ROOT made by setup-i386-wine.sh, with
# /proc, /dev, /dev/pts, /dev/shm, the X servers' sockets and each --bind
# folder (at its own path) mounted in it. The mounts are made in a mount
# namespace of this command's own: they are gone when it ends, however it
# ends, and no other process on the machine sees them.
# With --wineserver PREFIX, one Wine server for that prefix (a path in the
# chroot) runs throughout: every new server starts Wine's services again,
# seconds under emulation. It is stopped at the end.
# The command gets I386_WINE_ROOT=ROOT in its environment.
# Usage: scripts/i386-chroot.sh ROOT [--bind DIR]... [--wineserver PREFIX] -- COMMAND [ARGS...]
set -euo pipefail

usage() {
  echo "usage: $0 ROOT [--bind DIR]... [--wineserver PREFIX] -- COMMAND [ARGS...]" >&2
  exit 2
}

if [ "${I386_CHROOT_NAMESPACE:-}" != "$$" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot and mounts)" >&2; exit 1; }
  # exec keeps the process id: the namespace's own copy knows itself by it.
  export I386_CHROOT_NAMESPACE=$$
  exec unshare --mount --propagation private "$0" "$@"
fi
unset I386_CHROOT_NAMESPACE

[ $# -ge 1 ] || usage
root=$(realpath "$1")
shift
binds=()
prefix=
while [ $# -gt 0 ]; do
  case "$1" in
    --bind) [ $# -ge 2 ] || usage; binds+=("$(realpath "$2")"); shift 2 ;;
    --wineserver) [ $# -ge 2 ] || usage; prefix=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[ $# -ge 1 ] || usage
[ -x "$root/bin/sh" ] || { echo "$0: no chroot at $root" >&2; exit 1; }

bind() {
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
}
bind /proc /proc
bind /dev /dev
bind /dev/pts /dev/pts
bind /dev/shm /dev/shm
# Xvfb makes this folder when it starts: it may start after us.
mkdir -p -m 1777 /tmp/.X11-unix
bind /tmp/.X11-unix /tmp/.X11-unix
for dir in "${binds[@]}"; do bind "$dir" "$dir"; done

wineserver() {
  chroot "$root" /usr/bin/env WINEPREFIX="$prefix" WINEDEBUG=-all wineserver "$@" \
    </dev/null >/dev/null 2>&1
}
if [ -n "$prefix" ]; then
  # It waits for the server's end, so that its registry is saved.
  trap 'wineserver -k || true; wineserver -w || true' EXIT
  wineserver -p
fi

export I386_WINE_ROOT=$root
status=0
"$@" || status=$?
exit "$status"
