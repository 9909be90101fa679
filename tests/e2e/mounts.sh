# shellcheck shell=bash
# Sourced by the install test: small real file systems of the kinds games are
# kept on, each on an image under $WORK, mounted through FUSE (or as a tmpfs).
# They need root; unmount_all takes every one down again.
set -euo pipefail

MOUNTED=()
LOOP_DEVICES=()

# mount_fs KIND DIR [OPTIONS]: mounts a fresh file system of KIND on DIR:
#   fat     FAT32 through fusefat, which has no chmod at all
#   exfat   exFAT through exfat-fuse, which takes any mode and keeps none
#   ntfs    NTFS through ntfs-3g without "permissions": every mode is 777
#   noexec  a tmpfs mounted noexec
# OPTIONS go to the mount (exfat's fmask=, for one). On failure it prints why.
mount_fs() {
  local kind=$1 dir=$2 options=${3:-} image=$WORK/$1-${RANDOM}.img device
  [ "$(id -u)" -eq 0 ] || { echo "mounting needs root"; return 1; }
  mkdir -p "$dir"
  # Room for a sanitizer build of the launcher; the images are sparse.
  [ "$kind" = noexec ] || truncate -s 128M "$image"
  case $kind in
    fat)
      command -v fusefat >/dev/null || { echo "no fusefat (package fusefat)"; return 1; }
      mkfs.vfat -F 32 "$image" >/dev/null 2>&1 || { echo "mkfs.vfat failed (package dosfstools)"; return 1; }
      fusefat -o "rw+${options:+,$options}" "$image" "$dir" >/dev/null 2>&1 || { echo "fusefat failed"; return 1; }
      ;;
    exfat)
      command -v mount.exfat-fuse >/dev/null || { echo "no mount.exfat-fuse (package exfat-fuse)"; return 1; }
      mkfs.exfat "$image" >/dev/null 2>&1 || { echo "mkfs.exfat failed (package exfatprogs)"; return 1; }
      # exfat-fuse takes only a block device.
      device=$(losetup -f --show "$image" 2>&1) || { echo "no loop device: $device"; return 1; }
      LOOP_DEVICES+=("$device")
      mount.exfat-fuse ${options:+-o "$options"} "$device" "$dir" >/dev/null 2>&1 ||
        { echo "mount.exfat-fuse failed"; return 1; }
      ;;
    ntfs)
      command -v ntfs-3g >/dev/null || { echo "no ntfs-3g (package ntfs-3g)"; return 1; }
      mkntfs -q -Q -F "$image" >/dev/null 2>&1 || { echo "mkntfs failed"; return 1; }
      ntfs-3g ${options:+-o "$options"} "$image" "$dir" >/dev/null 2>&1 || { echo "ntfs-3g failed"; return 1; }
      ;;
    noexec)
      mount -t tmpfs -o "noexec,size=128m${options:+,$options}" tmpfs "$dir" 2>/dev/null ||
        { echo "mount -t tmpfs refused"; return 1; }
      ;;
  esac
  MOUNTED+=("$dir")
  mountpoint -q "$dir" || { echo "$dir is not a mount point after mounting"; return 1; }
}

unmount_all() {
  local i
  for ((i = ${#MOUNTED[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTED[i]}" 2>/dev/null || umount -l "${MOUNTED[i]}" 2>/dev/null || true
  done
  MOUNTED=()
  for i in "${LOOP_DEVICES[@]}"; do losetup -d "$i" 2>/dev/null || true; done
  LOOP_DEVICES=()
}
