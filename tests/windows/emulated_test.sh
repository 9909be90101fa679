#!/usr/bin/env bash
# Runs a test program once under Wine in emulation and tells the emulator's
# faults from the program's: emulated_test.sh WINE_RUN PREFIX PROGRAM [ARGS...]
# Under qemu-i386, a fault that Wine would turn into an exception for the
# program to handle (32-bit Wine reads the trap number that the kernel puts in
# the signal's context; qemu leaves it unset) reaches the program as an
# illegal instruction instead, after Wine's "Got unexpected trap -1". A
# program that dies that way has not failed: the test is reported skipped
# (status 77), saying so. Any other failure is the program's.
set -euo pipefail
wine_run=$1
prefix=$2
shift 2
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# Wine's own errors about exceptions are what tells the fault.
status=0
WINEDEBUG=-all,err+seh "$wine_run" "$prefix" "$@" 2>&1 | tee "$output" || status=$?
[ "$status" -eq 0 ] && exit 0
if grep -q 'Got unexpected trap -1' "$output"; then
  echo "SKIP: $(basename "$1") died in the emulator's known fault (qemu-i386 leaves the trap" \
    "number unset, so 32-bit Wine cannot hand the program its exception): not a fault of the" \
    "program; see README, \"The 32-bit build, under emulation\""
  exit 77
fi
exit "$status"
