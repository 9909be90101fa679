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
# shellcheck source=scripts/chroot-common.sh
. "$(dirname "$0")/chroot-common.sh"

usage() {
  echo "usage: $0 ROOT [--bind DIR]... [--wineserver PREFIX] -- COMMAND [ARGS...]" >&2
  exit 2
}

prefix=
chroot_option() {
  [ "$1" = --wineserver ] && prefix=$2
}

enter_own_mount_namespace "$@"
parse_chroot_arguments "$@"
mount_in_chroot kept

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
"${chroot_command[@]}" || status=$?
exit "$status"
