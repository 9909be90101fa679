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
# shellcheck source=scripts/chroot-common.sh
. "$(dirname "$0")/chroot-common.sh"

usage() {
  echo "usage: $0 ROOT [--bind DIR]... -- COMMAND [ARGS...]" >&2
  exit 2
}

enter_own_mount_namespace "$@"
parse_chroot_arguments "$@"
mount_in_chroot fresh

cwd=/
[ -d "$root$PWD" ] && cwd=$PWD
# chroot is in sbin, which a caller's PATH may lack; the command gets that PATH.
exec "$(PATH=/usr/sbin:/sbin:$PATH command -v chroot)" "$root" /bin/sh -c 'cd "$0" && exec "$@"' \
  "$cwd" "${chroot_command[@]}"
