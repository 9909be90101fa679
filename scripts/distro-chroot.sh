#!/usr/bin/env bash
# Runs COMMAND inside the chroot ROOT made by setup-distro-chroot.sh, with
# /proc, /dev, /dev/pts, /dev/shm, the X servers' sockets and each --bind
# folder (at its own path) mounted in it. The mounts are made in a mount
# namespace of this command's own: they are gone when it ends, however it
# ends, and no other process on the machine sees them. The command keeps
# this process (unshare and chroot exec it): its id is the caller's $!. It
# starts in the caller's working directory where the chroot has that (a bound
# folder), else at /.
# Usage: scripts/distro-chroot.sh ROOT [--bind DIR]... -- COMMAND [ARGS...]
set -euo pipefail

usage() {
  echo "usage: $0 ROOT [--bind DIR]... -- COMMAND [ARGS...]" >&2
  exit 2
}

if [ "${DISTRO_CHROOT_NAMESPACE:-}" != "$$" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot and mounts)" >&2; exit 1; }
  # exec keeps the process id: the namespace's own copy knows itself by it.
  export DISTRO_CHROOT_NAMESPACE=$$
  exec unshare --mount --propagation private "$0" "$@"
fi
unset DISTRO_CHROOT_NAMESPACE

[ $# -ge 1 ] || usage
root=$(realpath "$1")
shift
binds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bind) [ $# -ge 2 ] || usage; binds+=("$(realpath "$2")"); shift 2 ;;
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
# A /tmp of this command's own: the folders bound below it leave nothing
# behind in the chroot.
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
# Xvfb makes this folder when it starts: it may start after us.
mkdir -p -m 1777 /tmp/.X11-unix
bind /tmp/.X11-unix /tmp/.X11-unix
for dir in "${binds[@]}"; do bind "$dir" "$dir"; done

cwd=/
[ -d "$root$PWD" ] && cwd=$PWD
# chroot is in sbin, which a caller's PATH may lack; the command gets that PATH.
exec "$(PATH=/usr/sbin:/sbin:$PATH command -v chroot)" "$root" /bin/sh -c 'cd "$0" && exec "$@"' "$cwd" "$@"
