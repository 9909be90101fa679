#!/usr/bin/env bash
# Runs a 32-bit Windows program under the 32-bit Wine of the i386 chroot,
# through qemu user-mode emulation: wine_i386_run.sh PREFIX PROGRAM [ARGS...]
# wine_run.sh's counterpart, for use inside a session of scripts/i386-chroot.sh
# (scripts/test.sh windows-x86 runs the tests in one), which names the chroot
# and keeps one Wine server running. PREFIX, the program and the working
# directory are paths that the session binds into the chroot at their own
# path. `wine_i386_run.sh PREFIX --stop` ends the prefix's Wine programs; a
# new server is kept running for the next.
set -euo pipefail
prefix=$1
shift
root=${I386_WINE_ROOT:-}
if [ -z "$root" ]; then
  echo "$0: no i386 chroot: run inside scripts/i386-chroot.sh (scripts/test.sh windows-x86 does)" >&2
  exit 1
fi

export WINEPREFIX=$prefix WINEARCH=win32
# No Mono or Gecko installer dialogs, no menu entries for the prefix's
# programs, and no debugger for a program that crashes: emulated, it would
# trace the emulator.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
export WINEDEBUG=${WINEDEBUG:--all}

if [ "${1:-}" = --stop ]; then
  # Neither server may keep our output: a caller reading it would wait for them.
  chroot "$root" wineserver -k </dev/null >/dev/null 2>&1 || true  # none may be running
  chroot "$root" wineserver -w </dev/null >/dev/null 2>&1 || true
  chroot "$root" wineserver -p </dev/null >/dev/null 2>&1
  exit 0
fi

# chroot starts in the chroot's /: back to the caller's working directory,
# which is bound at the same path.
exec chroot "$root" /bin/sh -c 'cd "$0" && exec wine "$@"' "$PWD" "$@"
