#!/usr/bin/env bash
# Checks a built Windows executable: its format (PE32 or PE32+), the GUI
# subsystem, page-aligned sections, the icon resource, that it needs no DLL
# beyond Windows' own (and not ole32 or winmm at start-up), that its manifest
# declares it long-path aware, and that its version resource gives VERSION,
# the product's name and LICENSE's copyright line.
# Usage: scripts/check-windows-exe.sh EXE PE32|PE32+ VERSION
set -euo pipefail
exe=$1
format=$2
version=$3
license=$(dirname "$0")/../LICENSE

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
# Page-aligned sections, which Wine maps rather than reads at start-up.
grep -Eq '^FileAlignment[[:space:]]+0*1000$' <<<"$headers" || fail "sections not page-aligned in the file"

# DLLs every Windows since XP ships in its system folder.
allowed=" kernel32.dll user32.dll gdi32.dll ole32.dll winmm.dll msvcrt.dll advapi32.dll "
while read -r dll; do
  [[ "$allowed" == *" ${dll,,} "* ]] || fail "imports $dll, which Windows does not ship"
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
# The music's and the pictures' DLLs are loaded when first needed, after the
# first frame: an imported one is loaded, and started, before the program.
for dll in ole32.dll winmm.dll; do
  if awk '/DLL Name:/ {print tolower($3)}' <<<"$headers" | grep -qx "$dll"; then
    fail "imports $dll, which the first frame does not need"
  fi
done

# Resource types at the top of the resource tree: a group icon (14), the
# version (16) and the manifest (24).
for type in 00000e 000010 000018; do
  grep -Eq "^[0-9a-f]+   Entry: ID: 0x$type," <<<"$headers" || fail "no resource of type 0x$type"
done

# Prints the first resource of type $1: the resource tree's leaf under that
# type gives its address in the image and its size, the .rsrc section where
# that lies in the file.
image_base=$(awk '/^ImageBase/ {print $2}' <<<"$headers")
read -r section_address section_offset < <("$objdump" -h "$exe" | awk '$2 == ".rsrc" {print $4, $6}')
resource() {
  local address size
  read -r address size < <(awk -v top="^[0-9a-f]+   Entry: ID: 0x$1," '$0 ~ top {m = 1}
    m && /Leaf: Addr:/ {gsub(",", ""); print $4, $6; exit}' <<<"$headers")
  dd if="$exe" iflag=skip_bytes,count_bytes status=none count=$((size)) \
    skip=$((address + 0x$image_base - 0x$section_address + 0x$section_offset))
}

manifest=$(resource 000018)
grep -q '</assembly>' <<<"$manifest" || fail "cannot read the manifest"
# Paths longer than MAX_PATH where Windows allows them.
grep -Eq '<longPathAware +xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings" *> *true *</longPathAware>' \
  <<<"$manifest" || fail "the manifest does not declare the program long-path aware"

# The version resource's fixed part: after its signature FEEF04BD and the
# structure's version, the file and the product version as two 32-bit words
# each (major << 16 | minor, patch << 16 | build), little-endian.
expected=$version
while [[ "$expected" != *.*.*.* ]]; do expected+=.0; done
fixed=$(resource 000010 | od -An -v -tx1 | tr -d ' \n')
[[ "$fixed" == *bd04effe* ]] || fail "the version resource has no fixed part"
fixed=${fixed#*bd04effe}
word() { echo $((16#${1:6:2}${1:4:2}${1:2:2}${1:0:2})); }
dotted() {
  local high low
  high=$(word "$1") low=$(word "$2")
  echo "$((high >> 16)).$((high & 0xffff)).$((low >> 16)).$((low & 0xffff))"
}
for field in "file 8" "product 24"; do
  read -r name at <<<"$field"
  have=$(dotted "${fixed:$at:8}" "${fixed:$((at + 8)):8}")
  [ "$have" = "$expected" ] || fail "the fixed $name version is $have, not $expected"
done

# Its strings: UTF-16 keys, each followed by its value after a terminating
# zero and padding. As UTF-8 with the zeros as line ends, a value is the first
# non-empty line after the one its key ends.
strings=$(resource 000010 | iconv -c -f UTF-16LE -t UTF-8 | tr '\0' '\n')
string_value() {
  awk -v key="$1" 'found && NF {print; exit} substr($0, length($0) - length(key) + 1) == key {found = 1}' \
    <<<"$strings"
}
copyright=$(grep -m1 '^Copyright' "$license")
declare -A want=([FileVersion]=$version [ProductVersion]=$version [ProductName]="DvRemAR launcher"
                 [FileDescription]="DvRemAR launcher" [OriginalFilename]=launcher.exe
                 [LegalCopyright]=$copyright)
for key in "${!want[@]}"; do
  have=$(string_value "$key")
  [ "$have" = "${want[$key]}" ] || fail "the version resource's $key is [$have], not [${want[$key]}]"
done

echo "OK: $exe is a $format GUI program with icon, version $version and long-path aware manifest, importing only $(awk '/DLL Name:/ {print $3}' <<<"$headers" | paste -sd ' ')"
