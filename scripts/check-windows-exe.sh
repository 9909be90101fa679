#!/usr/bin/env bash
# Checks a built Windows executable: its format (PE32 or PE32+), the GUI
# subsystem, the icon resource, and that it needs no DLL beyond Windows' own.
# Usage: scripts/check-windows-exe.sh EXE PE32|PE32+
set -euo pipefail
exe=$1
format=$2

fail() {
  echo "FAIL: $exe: $*" >&2
  exit 1
}

case "$format" in
  PE32) objdump=i686-w64-mingw32-objdump magic=10b ;;
  PE32+) objdump=x86_64-w64-mingw32-objdump magic=20b ;;
  *) fail "unknown format $format" ;;
esac
[ -f "$exe" ] || fail "missing"
headers=$("$objdump" -p "$exe" 2>/dev/null) || fail "not $format"
grep -Eq "^Magic[[:space:]]+0*$magic" <<<"$headers" || fail "not $format"
grep -Eq '^Subsystem[[:space:]].*Windows GUI' <<<"$headers" || fail "not a GUI program"

# DLLs every Windows since XP ships in its system folder.
allowed=" kernel32.dll user32.dll gdi32.dll ole32.dll winmm.dll msvcrt.dll advapi32.dll "
while read -r dll; do
  [[ "$allowed" == *" ${dll,,} "* ]] || fail "imports $dll, which Windows does not ship"
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")

# Resource types at the top of the resource tree: a group icon (14) and the
# manifest (24).
for type in 00000e 000018; do
  grep -Eq "^[0-9a-f]+   Entry: ID: 0x$type," <<<"$headers" || fail "no resource of type 0x$type"
done
echo "OK: $exe is a $format GUI program with icon and manifest, importing only $(awk '/DLL Name:/ {print $3}' <<<"$headers" | paste -sd ' ')"
