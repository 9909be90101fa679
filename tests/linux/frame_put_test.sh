#!/usr/bin/env bash
# frame_put_test.sh PROGRAM DEPTH PATH SERVER: runs the frame put test PROGRAM
# against an Xvfb of its own whose screen has DEPTH bits, expecting the frames
# to go PATH (direct, converted or plain: see frame_put_test.cpp). SERVER:
#   shm         MIT-SHM offered
#   no-shm      no MIT-SHM
#   own-ipc     MIT-SHM offered, but the server sees the segments of an IPC
#               namespace of its own, not ours: it refuses to attach them
#   tcp         reached through TCP, as a display on another machine is
#   no-libxext  MIT-SHM offered, but libXext hidden from the program (a bind
#               mount of /dev/null over it, in a mount namespace of its own)
# shellcheck source=../e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
program=$1 depth=$2 path=$3 server=$4

options=() run=()
case "$server" in
  shm) ;;
  no-shm) options=(-extension MIT-SHM) ;;
  # start_xvfb starts this in the background: exec keeps $! the server's pid.
  own-ipc) Xvfb() { exec unshare --ipc Xvfb "$@"; } ;;
  tcp) options=(-listen tcp) ;;
  no-libxext)
    library=$(/sbin/ldconfig -p | awk '$1 == "libXext.so.6" && /x86-64/ {print $NF; exit}')
    [ -n "$library" ] || fail "this system has no libXext.so.6 to hide"
    run=(unshare --mount --map-root-user /bin/sh -c 'mount --bind /dev/null "$0" && exec "$@"'
      "$(realpath "$library")") ;;
  *) fail "no such server: $server" ;;
esac
start_xvfb "640x480x$depth" "${options[@]}"
[ "$server" != tcp ] || DISPLAY=127.0.0.1$DISPLAY
FRAME_PUT_PATH=$path "${run[@]}" "$program"
