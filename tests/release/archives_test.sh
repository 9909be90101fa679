#!/usr/bin/env bash
# The release archives in DIST as a player gets them: their checksums, then
# each archive unpacked and tried (see linux_archive_test.sh, distros_test.sh
# for other distributions, and windows_archive_test.sh). The Windows builds
# give the stand-in games: the 64-bit one with its Wine prefix, the 32-bit one
# under emulated 32-bit Wine (scripts/i386-wine-session.sh).
# Usage: archives_test.sh DIST WINDOWS_X64_BUILD WINDOWS_X86_BUILD
set -euo pipefail
DIST=$(realpath "$1")
WINDOWS_BUILD=$(realpath "$2")
WINDOWS_X86_BUILD=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
version=$("$here/../../scripts/project-version.sh")
name=dvremar-launcher-$version

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

listed=$(awk '{print $2}' "$DIST/SHA256SUMS" | sort | paste -sd ' ')
want="$name-linux-x86_64.tar.gz $name-windows-x64.zip $name-windows-x86.zip"
[ "$listed" = "$want" ] || fail "SHA256SUMS lists [$listed], expected [$want]"
(cd "$DIST" && sha256sum --quiet --strict -c SHA256SUMS) || fail "SHA256SUMS does not match the archives"
echo "PASS: SHA256SUMS matches the three archives"

"$here/linux_archive_test.sh" "$DIST/$name-linux-x86_64.tar.gz" "$version"
"$here/distros_test.sh" "$DIST/$name-linux-x86_64.tar.gz"
"$here/windows_archive_test.sh" "$DIST/$name-windows-x64.zip" PE32+ "$version" \
  "$WINDOWS_BUILD/tests/windows/stand_in.exe" "$here/../windows/wine_run.sh" "$WINDOWS_BUILD/wine-prefix"
E2E_SLOW_WINE=1 "$here/../../scripts/i386-wine-session.sh" "$WINDOWS_X86_BUILD" \
  /bin/sh -c 'exec "$0" "$@" "$WINE_I386_PREFIX"' "$here/windows_archive_test.sh" \
  "$DIST/$name-windows-x86.zip" PE32 "$version" "$WINDOWS_X86_BUILD/tests/windows/stand_in.exe" \
  "$here/../windows/wine_i386_run.sh"
