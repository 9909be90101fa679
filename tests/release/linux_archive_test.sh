#!/usr/bin/env bash
# The Linux release archive as a player uses it: unpacked, its contents copied
# into a first edition's game folder holding a stand-in game, the launcher
# started there under Xvfb, and Play Game clicked. The launcher names only
# libraries every distribution names alike, and its README the packages that
# hold every library the launcher links or loads.
# Usage: linux_archive_test.sh ARCHIVE VERSION
set -euo pipefail
ARCHIVE=$(realpath "$1")
VERSION=$2
here=$(dirname "$0")
# shellcheck source=../e2e/xvfb.sh
source "$here/../e2e/xvfb.sh"
# shellcheck source=../e2e/launcher.sh
source "$here/../e2e/launcher.sh"
# shellcheck source=unpack.sh
source "$here/unpack.sh"

unpack "$ARCHIVE" "$WORK/unpacked" launcher launch_res launch_res/dvremar1.mp3 \
  launch_res/dvremar2.mp3 README.txt LICENSE NOTICES.txt
[ -x "$UNPACKED/launcher" ] || fail "the launcher is not executable"
grep -q "^DvRemAR launcher $VERSION for Linux" "$UNPACKED/README.txt" || fail "README.txt does not give version $VERSION"
echo "PASS: the archive holds one folder with the launcher, its themes, README.txt, LICENSE and NOTICES.txt"

"$here/portable_binary_test.sh" "$UNPACKED/launcher"

# Every library the launcher names, linked or loaded later, comes with a
# package README.txt's apt-get line installs, or with the C library, the
# window systems' own libraries that every such desktop has (RandR, and
# libXext's MIT-SHM, libxkbcommon and libwayland-cursor, each of which the
# launcher does without where it is missing), or fontconfig's FreeType.
readme_packages=$(sed -n '/apt-get install/,/dnf install/p' "$UNPACKED/README.txt" | tr -s ' \\' '\n\n')
base_packages="libc6 libx11-6 libxrandr2 libxext6 libwayland-client0 libxkbcommon0"
base_packages+=" libwayland-cursor0 libfreetype6"
sonames=$( (readelf -d "$UNPACKED/launcher" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
  strings -a "$UNPACKED/launcher" | grep -E '^lib[A-Za-z0-9_+.-]+\.so\.[0-9]+$') | sort -u)
for soname in $sonames; do
  package=$(dpkg -S "*/x86_64-linux-gnu/$soname" 2>/dev/null | head -n1 | cut -d: -f1)
  [ -n "$package" ] || fail "no installed package holds $soname"
  grep -qx "$package" <<<"$readme_packages" || [[ " $base_packages " == *" $package "* ]] ||
    fail "README.txt does not install $package, which holds $soname"
done
echo "PASS: README.txt installs the packages of $(echo $sonames)"

GAME=$WORK/game
mkdir "$GAME"
make_stub "$GAME/dvremar.exe"
install_into_game_folder "$GAME"
start_xvfb
start_launcher "$GAME"
click play
wait_for_records 1 "Play Game"
expect_record "dvremar.exe 0" "Play Game"
expect_exit_0 "Play Game"
echo "PASS: the unpacked launcher shows its window in the game folder, and Play Game starts the game"
