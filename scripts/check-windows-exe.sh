#!/usr/bin/env bash
# Checks a built Windows executable: its format (PE32 or PE32+), the GUI
# subsystem, the icon resource, that it needs no DLL beyond Windows' own, and
# that its manifest declares it long-path aware.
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

# The manifest's text: the resource tree's leaf under type 24 gives its
# address in the image and its size, the .rsrc section where that lies in the file.
read -r address size < <(awk '/Entry: ID: 0x000018,/ {m = 1}
  m && /Leaf: Addr:/ {gsub(",", ""); print $4, $6; exit}' <<<"$headers")
image_base=$(awk '/^ImageBase/ {print $2}' <<<"$headers")
read -r section_address section_offset < <("$objdump" -h "$exe" | awk '$2 == ".rsrc" {print $4, $6}')
offset=$((address + 0x$image_base - 0x$section_address + 0x$section_offset))
manifest=$(dd if="$exe" iflag=skip_bytes,count_bytes skip="$offset" count=$((size)) status=none)
grep -q '</assembly>' <<<"$manifest" || fail "cannot read the manifest"
# Paths longer than MAX_PATH where Windows allows them.
grep -Eq '<longPathAware +xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings" *> *true *</longPathAware>' \
  <<<"$manifest" || fail "the manifest does not declare the program long-path aware"

echo "OK: $exe is a $format GUI program with icon and long-path aware manifest, importing only $(awk '/DLL Name:/ {print $3}' <<<"$headers" | paste -sd ' ')"
