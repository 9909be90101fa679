# shellcheck shell=bash
# Sourced by the chroot scripts: making a Debian chroot once in a cache folder
# (setup-distro-chroot.sh, setup-i386-wine.sh), and running a command in one
# with what it needs mounted (distro-chroot.sh, i386-chroot.sh).

# --- Making it. Expects log (the caller's messages).

keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# need_debootstrap HINT: fails, saying HINT, unless debootstrap and Debian's
# keyring are installed.
need_debootstrap() {
  command -v debootstrap >/dev/null && [ -f "$keyring" ] ||
    { log "needs debootstrap and debian-archive-keyring: $1"; exit 1; }
}

# The archive this machine installs from.
debian_mirror() {
  local mirror
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  echo "${mirror:-http://deb.debian.org/debian}"
}

# debootstrap_once CACHE ARCH SUITE MIRROR HOW_LONG [FINISH]: a minimal chroot
# of SUITE for ARCH in CACHE/root, unless CACHE/root.ok says it is made.
# Each stamp (CACHE/*.ok) is written last: without it, whatever is there is an
# interrupted step, and every later step is done again too. FINISH, a
# command, runs in the new chroot's folder before the stamp is written.
debootstrap_once() {
  local cache=$1 arch=$2 suite=$3 mirror=$4 how_long=$5 finish=${6:-}
  local root=$cache/root stamp="$3 $2 minbase" started
  [ "$(cat "$cache/root.ok" 2>/dev/null)" != "$stamp" ] || return 0
  rm -f "$cache"/*.ok
  if [ -e "$root" ]; then
    log "removing an unfinished chroot"
    # Never into a mount: the binds live in namespaces that are gone, but
    # a mount made by hand would be another file system.
    rm -rf --one-file-system "$root"
  fi
  log "debootstrap of $arch $suite from $mirror ($how_long)"
  started=$SECONDS
  # Its own mounts of /proc and /sys end with its namespace.
  unshare --mount --propagation private \
    debootstrap --arch="$arch" --variant=minbase --keyring="$keyring" "$suite" "$root" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 ||
    { log "debootstrap of $suite failed (log: $cache/debootstrap.log): $(tail -5 "$cache/debootstrap.log")"; exit 1; }
  log "debootstrap took $((SECONDS - started)) s"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  [ -z "$finish" ] || "$finish" "$root"
  echo "$stamp" >"$cache/root.ok"
}

# --- Running in it.

# enter_own_mount_namespace "$@": runs the calling script again in a mount
# namespace of its own, so that its mounts are gone when it ends, however it
# ends, and no other process on the machine sees them. exec keeps the process
# id: the namespace's own copy knows itself by it.
enter_own_mount_namespace() {
  if [ "${CHROOT_MOUNT_NAMESPACE:-}" != "$$" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot and mounts)" >&2; exit 1; }
    export CHROOT_MOUNT_NAMESPACE=$$
    exec unshare --mount --propagation private "$0" "$@"
  fi
  unset CHROOT_MOUNT_NAMESPACE
}

# parse_chroot_arguments ROOT [--bind DIR]... [OPTION VALUE]... -- COMMAND [ARGS...]:
# sets root, binds and chroot_command; any other option goes to the caller's
# chroot_option NAME VALUE, which fails for one it does not take. Expects
# usage.
parse_chroot_arguments() {
  [ $# -ge 1 ] || usage
  root=$(realpath "$1")
  shift
  binds=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --bind) [ $# -ge 2 ] || usage; binds+=("$(realpath "$2")"); shift 2 ;;
      --) shift; break ;;
      -*)
        if [ $# -lt 2 ] || ! declare -F chroot_option >/dev/null || ! chroot_option "$1" "$2"; then
          usage
        fi
        shift 2 ;;
      *) usage ;;
    esac
  done
  [ $# -ge 1 ] || usage
  # shellcheck disable=SC2034 # the sourcing script runs it
  chroot_command=("$@")
  [ -x "$root/bin/sh" ] || { echo "$0: no chroot at $root" >&2; exit 1; }
}

bind() {
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
}

# mount_in_chroot TMP: /proc, /dev, /dev/pts, /dev/shm, the X servers'
# sockets and each of binds (at its own path) into root. TMP "fresh" gives
# the command a /tmp of its own, so that the folders bound below it leave
# nothing behind in the chroot; "kept" leaves the chroot's /tmp.
mount_in_chroot() {
  local dir
  bind /proc /proc
  bind /dev /dev
  bind /dev/pts /dev/pts
  bind /dev/shm /dev/shm
  [ "$1" != fresh ] || mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  # Xvfb makes this folder when it starts: it may start after us.
  mkdir -p -m 1777 /tmp/.X11-unix
  bind /tmp/.X11-unix /tmp/.X11-unix
  for dir in "${binds[@]}"; do bind "$dir" "$dir"; done
}
