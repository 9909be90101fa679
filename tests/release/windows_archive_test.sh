#!/usr/bin/env bash
# A Windows release archive as a player uses it: unpacked, launcher.exe
# checked (format, GUI, system DLLs only, icon, version). With a stand-in and
# Wine, its contents are also copied into a first edition's game folder
# holding the stand-in as the game, launcher.exe started there under Xvfb,
# and Play Game clicked: the game starts minimized. E2E_SLOW_WINE=1: Wine
# under emulation, where every wait is 3 times as long.
# Usage: windows_archive_test.sh ARCHIVE PE32|PE32+ VERSION [STAND_IN_EXE WINE_RUN WINE_PREFIX]
set -euo pipefail
ARCHIVE=$(realpath "$1")
FORMAT=$2
VERSION=$3
here=$(dirname "$0")
# shellcheck source=../e2e/xvfb.sh
source "$here/../e2e/xvfb.sh"
# shellcheck source=unpack.sh
source "$here/unpack.sh"
[ "${E2E_SLOW_WINE:-0}" = 1 ] && WAIT_FACTOR=3

unpack "$ARCHIVE" "$WORK/unpacked" launcher.exe launch_res launch_res/dvremar1.mp3 \
  launch_res/dvremar2.mp3 README.txt LICENSE.txt NOTICES.txt
"$here/../../scripts/check-windows-exe.sh" "$UNPACKED/launcher.exe" "$FORMAT" "$VERSION"
grep -q "^DvRemAR launcher $VERSION for Windows" "$UNPACKED/README.txt" ||
  fail "README.txt does not give version $VERSION"
# Notepad before Windows 10 shows a file with bare line feeds as one line.
for text in README.txt LICENSE.txt NOTICES.txt; do
  [ "$(grep -c $'\r$' "$UNPACKED/$text")" = "$(wc -l <"$UNPACKED/$text")" ] ||
    fail "$text has lines not ended by CR LF"
done
echo "PASS: the archive holds one folder with launcher.exe, its themes, README.txt, LICENSE.txt and NOTICES.txt"

[ $# -ge 6 ] || exit 0
STAND_IN=$(realpath "$4")
WINE_RUN=$(realpath "$5")
PREFIX=$6
trap '"$WINE_RUN" "$PREFIX" --stop; cleanup' EXIT

RECORD=$WORK/record
: >"$RECORD"
# The stand-in writes its record through a Windows path: Wine's Z: is /.
export STAND_IN_RECORD="Z:${RECORD//\//\\}"

GAME=$WORK/game
mkdir "$GAME"
cp "$STAND_IN" "$GAME/dvremar.exe"
install_into_game_folder "$GAME"

start_xvfb
# A Wine started without this display would not show windows on it.
"$WINE_RUN" "$PREFIX" --stop
(cd "$GAME" && exec "$WINE_RUN" "$PREFIX" launcher.exe >"$WORK/launcher.log" 2>&1) &
LAUNCHER_PID=$!
wait_for_window z >/dev/null || fail "no window appeared: $(tail -5 "$WORK/launcher.log")"

# Play Game once the first edition's 3 s theme has played out: under Wine 8.0
# a launcher that ends itself while the theme plays dies of SIGSEGV inside
# Wine in about half the runs (status 139; the game has started). The
# Windows end-to-end test also clicks Play Game after the theme.
sleep "$(waited 5)"
# Play Game's label, in the window at the screen's origin. Wine without a
# window manager takes a click only after the pointer has rested on the window.
xdotool mousemove 100 452
sleep "$(waited 0.3)"
xdotool click 1
for _ in $(seq "$(tries 300)"); do
  [ -s "$RECORD" ] && ! kill -0 "$LAUNCHER_PID" 2>/dev/null && break
  sleep 0.05
done
# Show-state 2 (minimized), set, and the bare program name as the command line.
IFS=$'\t' read -r show flag _ command <"$RECORD" || fail "Play Game started nothing"
[ "$show $flag $command" = "2 1 dvremar.exe" ] || fail "Play Game started [$(cat "$RECORD")]"
kill -0 "$LAUNCHER_PID" 2>/dev/null && fail "the launcher is still running after Play Game"
rc=0
wait "$LAUNCHER_PID" || rc=$?
LAUNCHER_PID=
[ "$rc" -eq 0 ] || fail "the launcher ended with status $rc"
echo "PASS: the unpacked launcher.exe shows its window in the game folder, and Play Game starts the game minimized"
