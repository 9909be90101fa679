#!/usr/bin/env bash
# scripts/install.sh for real: into game folders with awkward names, a menu
# entry the desktop's own library (GLib, through gio) starts under Xvfb, and
# an uninstall that leaves the folder and the XDG data tree as they were.
# Usage: install_test.sh LAUNCHER REPO_DIR
set -euo pipefail

LAUNCHER=$(realpath "$1")
REPO=$(realpath "$2")
INSTALL=$REPO/scripts/install.sh
ASSETS=$REPO/assets
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=mounts.sh
source "$(dirname "$0")/mounts.sh"
export LAUNCHER

LOCKED=
trap '[ -z "$LOCKED" ] || chattr -i "$LOCKED"; unmount_all; cleanup' EXIT

export HOME=$WORK/home
export XDG_DATA_HOME=$WORK/data
DATA=$XDG_DATA_HOME
mkdir -p "$HOME" "$DATA/applications"
# Someone else's entry, to be left alone.
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true\n' >"$DATA/applications/other.desktop"

# Every entry under $1 with its type and mode, and every file's content.
snapshot() {
  (
    cd "$1"
    find . -printf '%y %m %p\n' | sort
    find . -type f -print0 | sort -z | xargs -0 -r sha256sum
  )
}

# Runs the install script; its stdout lands in $WORK/out, stderr in $WORK/err.
run_install() {
  local rc=0
  "$INSTALL" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
  return $rc
}

expect_output() {
  local have
  have=$(cat "$WORK/out")
  [ "$have" = "$1" ] || fail "$2: printed
$have
expected
$1"
}

entries() {
  find "$DATA/applications" -name 'dvremar-launcher-*.desktop' | sort
}

# The value of key $2 in desktop entry $1, as written.
key() {
  sed -n "s/^$2=//p" "$1"
}

# A game folder whose name has a space, non-ASCII letters and every character
# the desktop entry format reserves in Exec, holding the game and its own theme.
GAME1="$WORK/Jeux d'été \$HOME (2) #1 \`x\` \"q\" <a|b> & ; * ? ~ 100% back\\slash"
mkdir -p "$GAME1/launch_res"
: >"$GAME1/dvremar.exe"
cp "$ASSETS/dvremar2.mp3" "$GAME1/launch_res/dvremar1.mp3"
cp "$GAME1/launch_res/dvremar1.mp3" "$WORK/games-own-theme"

FOLDER1_BEFORE=$(snapshot "$GAME1")
DATA_BEFORE=$(snapshot "$DATA")

run_install "$GAME1" || fail "install into game 1: $(cat "$WORK/err")"
entry1=$(entries)
[ "$(printf '%s\n' "$entry1" | wc -l)" -eq 1 ] || fail "expected one entry, have: $entry1"
icon=$DATA/icons/hicolor/128x128/apps/$(key "$entry1" Icon).png
expect_output "installed $GAME1/launcher
kept the game's own $GAME1/launch_res/dvremar1.mp3
added $GAME1/launch_res/dvremar2.mp3
installed $icon
installed $entry1" "install into game 1"
cmp -s "$GAME1/launch_res/dvremar1.mp3" "$WORK/games-own-theme" || fail "the game's own theme changed"
cmp -s "$GAME1/launcher" "$LAUNCHER" || fail "the installed launcher differs from the build"
cmp -s "$GAME1/launch_res/dvremar2.mp3" "$ASSETS/dvremar2.mp3" || fail "our second theme differs"
echo "PASS: install copies the launcher and adds only the theme the game lacks, one line per file"

desktop-file-validate "$entry1" || fail "the entry does not validate"
for expected in "Type=Application" "Categories=Game;" "Terminal=false"; do
  grep -qxF "$expected" "$entry1" || fail "the entry has no $expected"
done
[ "$(key "$entry1" Path)" = "$(printf '%s' "$GAME1" | sed 's/\\/\\\\/g')" ] ||
  fail "Path is $(key "$entry1" Path)"
echo "PASS: the entry validates: $(key "$entry1" Exec)"

# An entry for no file type has nothing to put into the desktop's MIME cache.
! grep -q '^MimeType=' "$entry1" || fail "the entry has a MimeType"
[ ! -e "$DATA/applications/mimeinfo.cache" ] || fail "the install made applications/mimeinfo.cache"
echo "PASS: no MIME cache is made for an entry with no MimeType"

read -r format size alpha < <(identify -format '%m %wx%h %A\n' "$icon")
[ "$format $size" = "PNG 128x128" ] || fail "icon is $format $size"
[[ $alpha == [Bb]lend || $alpha == True ]] || fail "icon has no transparency ($alpha)"
corner=$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{64,64}.a]' info:)
[ "$corner" = "0 1" ] || fail "icon corner and centre alpha: $corner, expected 0 1"
echo "PASS: the icon is a 128x128 PNG, transparent around an opaque picture"

# --- The entry started as the desktop starts it.
start_xvfb
SDL_AUDIODRIVER=dummy gio launch "$entry1" 2>"$WORK/gio.log" || fail "gio launch: $(cat "$WORK/gio.log")"
win=$(wait_for_window) || fail "no window appeared: $(cat "$WORK/gio.log")"
LAUNCHER_PID=$(xdotool getwindowpid "$win")
[ "$(readlink "/proc/$LAUNCHER_PID/cwd")" = "$GAME1" ] || fail "runs in $(readlink "/proc/$LAUNCHER_PID/cwd")"
[ "$(readlink "/proc/$LAUNCHER_PID/exe")" = "$GAME1/launcher" ] || fail "runs $(readlink "/proc/$LAUNCHER_PID/exe")"
import -window "$win" "$WORK/shown.png"
# Normalised root-mean-square difference from a picture of each edition.
distance() {
  compare -metric RMSE "$WORK/shown.png" "$1" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true
}
d1=$(distance "$REPO/docs/edition1.png")
d2=$(distance "$REPO/docs/edition2.png")
awk -v a="$d1" -v b="$d2" 'BEGIN {exit !(a != "" && b != "" && a * 4 < b)}' ||
  fail "the window is not the first edition: distance $d1 to it, $d2 to the second"
kill "$LAUNCHER_PID"
LAUNCHER_PID=
echo "PASS: the entry starts the launcher in the game folder, showing the first edition (distance $d1, second $d2)"

# --- A second game folder: the theme folder in other letters, no game.
GAME2="$WORK/Second Game"
mkdir -p "$GAME2/Launch_Res"
head -c 3000 "$ASSETS/dvremar2.mp3" >"$GAME2/Launch_Res/DVREMAR1.MP3"
FOLDER2_BEFORE=$(snapshot "$GAME2")
DATA_WITH_GAME1=$(snapshot "$DATA")
run_install "$GAME2" || fail "install into game 2: $(cat "$WORK/err")"
entry2=$(entries | grep -vxF "$entry1")
[ "$(entries | wc -l)" -eq 2 ] || fail "two folders, entries: $(entries)"
expect_output "installed $GAME2/launcher
kept the game's own $GAME2/Launch_Res/DVREMAR1.MP3
added $GAME2/Launch_Res/dvremar2.mp3
replaced $icon
installed $entry2" "install into game 2"
echo "PASS: a second folder gets an entry of its own and replaces the shared icon; the game's theme counts under any letter case"

# Installing again over our own launcher replaces it.
run_install "$GAME2" || fail "second install into game 2: $(cat "$WORK/err")"
grep -qxF "replaced $GAME2/launcher" "$WORK/out" || fail "reinstall: $(cat "$WORK/out")"
[ "$(entries | wc -l)" -eq 2 ] || fail "reinstall added an entry: $(entries)"
echo "PASS: installing again replaces our own launcher and keeps one entry"

run_install --uninstall "$GAME2" || fail "uninstall from game 2: $(cat "$WORK/err")"
expect_output "removed $GAME2/launcher
removed $GAME2/Launch_Res/dvremar2.mp3
removed $entry2" "uninstall from game 2"
[ "$(snapshot "$GAME2")" = "$FOLDER2_BEFORE" ] || fail "game 2 differs after uninstall"
[ "$(snapshot "$DATA")" = "$DATA_WITH_GAME1" ] || fail "uninstalling game 2 touched game 1's entry or the icon"
echo "PASS: uninstall from game 2 leaves game 1's entry and the icon"

# --- Bad input: one line on stderr, nothing changed.
: >"$WORK/a file"
GAME3=$WORK/foreign
mkdir -p "$GAME3"
printf '#!/bin/sh\n' >"$GAME3/launcher"
LOCKED_GAME=$WORK/locked
mkdir -p "$LOCKED_GAME"

# Permission bits do not stop root; an immutable folder does.
locked=
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$LOCKED_GAME" && locked=1
elif chattr +i "$LOCKED_GAME" 2>/dev/null; then
  LOCKED=$LOCKED_GAME
  locked=1
fi

# The data tree, and the target with what it holds, modification times included.
state_around() {
  snapshot "$DATA"
  if [ -e "$1" ]; then find "$1" -maxdepth 1 -printf '%y %m %T+ %p\n'; fi
}

# case | arguments | words of the error
bad_cases=(
  "missing folder|$WORK/nowhere|does not exist"
  "a file|$WORK/a file|is not a folder"
  "unwritable folder|$LOCKED_GAME|cannot be written"
  "a launcher of someone else's|$GAME3|was not installed by"
  "uninstall where nothing is installed|--uninstall|$GAME2|has no launcher installed"
  "uninstall from a file|--uninstall|$WORK/a file|is not a folder"
)
for row in "${bad_cases[@]}"; do
  IFS='|' read -r -a fields <<<"$row"
  name=${fields[0]}
  words=${fields[-1]}
  args=("${fields[@]:1:${#fields[@]}-2}")
  if [ "$name" = "unwritable folder" ] && [ -z "$locked" ]; then
    echo "SKIP: $name: no way to make a folder unwritable here (chattr +i failed)"
    continue
  fi
  target=${args[-1]}
  before=$(state_around "$target")
  rc=0
  run_install "${args[@]}" || rc=$?
  [ "$rc" -ne 0 ] || fail "$name: exit status 0"
  [ ! -s "$WORK/out" ] || fail "$name: printed $(cat "$WORK/out")"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$name: expected one line of error, got: $(cat "$WORK/err")"
  grep -qF -- "$words" "$WORK/err" || fail "$name: error does not say \"$words\": $(cat "$WORK/err")"
  after=$(state_around "$target")
  [ "$before" = "$after" ] || fail "$name: something changed"
  echo "PASS: $name: $(cat "$WORK/err")"
done

# --- A game folder deleted while installed: its entry can still go.
run_install "$GAME2" || fail "install into game 2 again: $(cat "$WORK/err")"
entry2=$(entries | grep -vxF "$entry1")
rm -rf "$GAME2"
run_install --uninstall "$GAME2" || fail "uninstall after deleting game 2: $(cat "$WORK/err")"
expect_output "removed $entry2" "uninstall after deleting game 2"
[ "$(snapshot "$DATA")" = "$DATA_WITH_GAME1" ] || fail "the deleted folder's entry is not gone"
echo "PASS: uninstall of a deleted game folder removes its entry"

# --- Game folders on the file systems games are kept on. Where modes are
# refused or ignored the install must work as long as the copy can run; where
# nothing can run, it must say so in one line and change nothing.
# case | kind | mount options | words of the refusal, empty where it must install
fs_cases=(
  "FAT, where chmod is not implemented|fat||"
  "exFAT mounted without permissions|exfat||"
  "NTFS mounted without permissions|ntfs||"
  "exFAT that shows no file executable|exfat|fmask=0111|cannot be run"
  "a tmpfs mounted noexec|noexec||noexec"
)
for row in "${fs_cases[@]}"; do
  IFS='|' read -r name kind options words <<<"$row"
  mnt=$WORK/mnt-$kind-${options//[^a-z0-9]/}
  # Not in a subshell: unmount_all must learn of the mount.
  if ! mount_fs "$kind" "$mnt" "$options" >"$WORK/why"; then
    echo "SKIP: $name: $(cat "$WORK/why")"
    continue
  fi
  game="$mnt/My Game"
  mkdir -p "$game/Launch_Res"
  head -c 3000 "$ASSETS/dvremar2.mp3" >"$game/Launch_Res/DVREMAR1.MP3"
  folder_before=$(snapshot "$game")
  data_before=$(snapshot "$DATA")
  if [ -n "$words" ]; then
    before=$(state_around "$game")
    rc=0
    run_install "$game" || rc=$?
    [ "$rc" -ne 0 ] || fail "$name: exit status 0"
    [ ! -s "$WORK/out" ] || fail "$name: printed $(cat "$WORK/out")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$name: expected one line of error, got: $(cat "$WORK/err")"
    grep -qF -- "$words" "$WORK/err" || fail "$name: error does not say \"$words\": $(cat "$WORK/err")"
    [ "$(snapshot "$game")" = "$folder_before" ] || fail "$name: the folder changed"
    [ "$(snapshot "$DATA")" = "$data_before" ] || fail "$name: the data tree changed"
    # A staged copy that had to be taken away again touched the folder's time.
    if [ "$kind" = noexec ]; then
      [ "$(state_around "$game")" = "$before" ] || fail "$name: something changed"
    fi
    echo "PASS: $name: $(cat "$WORK/err")"
    continue
  fi
  run_install "$game" || fail "$name: install: $(cat "$WORK/err")"
  grep -qxF "installed $game/launcher" "$WORK/out" || fail "$name: install printed $(cat "$WORK/out")"
  cmp -s "$game/launcher" "$LAUNCHER" || fail "$name: the installed launcher differs from the build"
  cmp -s "$game/Launch_Res/DVREMAR1.MP3" <(head -c 3000 "$ASSETS/dvremar2.mp3") || fail "$name: the game's theme changed"
  # Run from there, with no display it says so: it ran.
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$game/launcher" >/dev/null 2>"$WORK/run.err" || rc=$?
  [ "$rc" -eq 1 ] && grep -q "no display" "$WORK/run.err" ||
    fail "$name: the installed launcher does not run (status $rc): $(cat "$WORK/run.err")"
  run_install --uninstall "$game" || fail "$name: uninstall: $(cat "$WORK/err")"
  [ "$(snapshot "$game")" = "$folder_before" ] || fail "$name: the folder differs after uninstall:
$(diff <(echo "$folder_before") <(snapshot "$game"))"
  [ "$(snapshot "$DATA")" = "$data_before" ] || fail "$name: the data tree differs after uninstall"
  echo "PASS: $name: installs a launcher that runs there, and uninstalls"
done

# --- Two installs at the same moment into a fresh XDG tree: both must succeed,
# and the uninstalls must leave the tree as they found it, whichever install
# made which folder. First in one order forced: install A is held just before
# it makes the icon theme's folder until install B, started then, is through,
# so A finds folders below the one it was about to make made by someone else.
FRESH=$WORK/fresh-home
fresh_share=$FRESH/.local/share
mkdir -p "$FRESH" "$WORK/Game A" "$WORK/Game B" "$WORK/hold"
ln -s "$(dirname "$(realpath "$0")")/held_mkdir.sh" "$WORK/hold/mkdir"
# Runs the install script with a fresh HOME and no XDG_DATA_HOME.
fresh_install() {
  env -u XDG_DATA_HOME HOME="$FRESH" "$INSTALL" "$@"
}
fresh_entries() {
  find "$fresh_share/applications" -name 'dvremar-launcher-*.desktop' 2>/dev/null | sort
}
(
  export HOLD_AT=$fresh_share/icons/hicolor HOLD_DIR=$WORK/hold REAL_MKDIR
  REAL_MKDIR=$(command -v mkdir)
  PATH=$WORK/hold:$PATH fresh_install "$WORK/Game A"
) >"$WORK/a.out" 2>&1 &
install_a=$!
for _ in $(seq 200); do
  [ -e "$WORK/hold/held" ] && break
  sleep 0.05
done
[ -e "$WORK/hold/held" ] || fail "install A never made $fresh_share/icons/hicolor itself: $(cat "$WORK/a.out")"
fresh_install "$WORK/Game B" >"$WORK/b.out" 2>&1 || fail "install B beside a held install A: $(cat "$WORK/b.out")"
: >"$WORK/hold/release"
wait "$install_a" || fail "install A, resumed after install B: $(cat "$WORK/a.out")"
[ "$(fresh_entries | wc -l)" -eq 2 ] || fail "installs A and B made the entries: $(fresh_entries)"
fresh_install --uninstall "$WORK/Game A" >"$WORK/out" 2>&1 || fail "uninstall A: $(cat "$WORK/out")"
[ "$(fresh_entries | wc -l)" -eq 1 ] && [ -f "$fresh_share/icons/hicolor/128x128/apps/dvremar-launcher.png" ] ||
  fail "uninstalling A took B's entry or the icon: $(find "$FRESH")"
fresh_install --uninstall "$WORK/Game B" >"$WORK/out" 2>&1 || fail "uninstall B: $(cat "$WORK/out")"
[ -z "$(ls -A "$FRESH")" ] || fail "the uninstalls left behind: $(find "$FRESH" -mindepth 1)"
echo "PASS: an install that finds folders made by another beside it succeeds; the uninstalls leave nothing"

# Then as it comes, a few times over.
for round in 1 2 3 4; do
  fresh_install "$WORK/Game A" >"$WORK/a.out" 2>&1 &
  install_a=$!
  fresh_install "$WORK/Game B" >"$WORK/b.out" 2>&1 || fail "round $round: install B: $(cat "$WORK/b.out")"
  wait "$install_a" || fail "round $round: install A: $(cat "$WORK/a.out")"
  order=("Game A" "Game B")
  [ $((round % 2)) -eq 1 ] || order=("Game B" "Game A")
  for game in "${order[@]}"; do
    fresh_install --uninstall "$WORK/$game" >"$WORK/out" 2>&1 || fail "round $round: uninstall $game: $(cat "$WORK/out")"
  done
  [ -z "$(ls -A "$FRESH")" ] || fail "round $round: the uninstalls left behind: $(find "$FRESH" -mindepth 1)"
done
echo "PASS: two installs at once, four times over: both succeed and the uninstalls leave nothing"

# --- An icon cache already in the data tree learns of the icon, and forgets
# it again at the uninstall.
CACHED=$WORK/cached
mkdir -p "$CACHED/icons/hicolor/48x48/apps" "$WORK/Cached Game"
convert -size 48x48 xc:red "$CACHED/icons/hicolor/48x48/apps/someone-else.png"
gtk-update-icon-cache -q -t -f "$CACHED/icons/hicolor"
CACHED_BEFORE=$(snapshot "$CACHED")
XDG_DATA_HOME=$CACHED run_install "$WORK/Cached Game" || fail "install beside an icon cache: $(cat "$WORK/err")"
grep -q dvremar-launcher "$CACHED/icons/hicolor/icon-theme.cache" || fail "the icon cache does not list the icon"
XDG_DATA_HOME=$CACHED run_install --uninstall "$WORK/Cached Game" || fail "uninstall beside an icon cache: $(cat "$WORK/err")"
[ "$(snapshot "$CACHED")" = "$CACHED_BEFORE" ] || fail "the data tree with the icon cache differs after uninstall:
$(diff <(echo "$CACHED_BEFORE") <(snapshot "$CACHED"))"
echo "PASS: an icon cache already there lists the icon while it is installed, and is as it was after"

# --- A menu entry or icon the player changed is theirs: neither an uninstall
# nor a reinstall takes it, and both say so; a reinstall says what it
# replaces. Each case in a data tree of its own, so that the icon's is the
# last uninstall.
CHANGED_GAME="$WORK/Changed Game"
mkdir -p "$CHANGED_GAME"
convert -size 128x128 xc:blue "$WORK/players-icon.png"
# case | what the player does | then the script's arguments | lines it must print, split by ;
changed_cases=(
  "an edited entry at the uninstall|edit entry|--uninstall|kept ENTRY: it changed since it was installed"
  "an icon replaced, at the last uninstall|replace icon|--uninstall|kept ICON: it changed since it was installed"
  "an edited entry at a reinstall|edit entry||kept ENTRY: it changed since it was installed"
  "an icon replaced, at a reinstall|replace icon||kept ICON: it changed since it was installed"
  "nothing changed, at a reinstall|nothing||replaced ICON;replaced ENTRY"
)
for i in "${!changed_cases[@]}"; do
  IFS="|" read -r name change action expected <<<"${changed_cases[i]}"
  tree=$WORK/changed-$i
  XDG_DATA_HOME=$tree run_install "$CHANGED_GAME" || fail "$name: install: $(cat "$WORK/err")"
  centry=$(find "$tree/applications" -name 'dvremar-launcher-*.desktop')
  cicon=$tree/icons/hicolor/128x128/apps/dvremar-launcher.png
  changed_file=
  case $change in
    "edit entry")
      echo "X-Players-Note=mine" >>"$centry"
      changed_file=$centry ;;
    "replace icon")
      cp "$WORK/players-icon.png" "$cicon"
      changed_file=$cicon ;;
  esac
  [ -z "$changed_file" ] || cp "$changed_file" "$WORK/as-the-player-left-it"
  args=()
  [ -z "$action" ] || args=("$action")
  XDG_DATA_HOME=$tree run_install "${args[@]}" "$CHANGED_GAME" || fail "$name: $action: $(cat "$WORK/err")"
  expected=${expected//ENTRY/$centry}
  expected=${expected//ICON/$cicon}
  IFS=";" read -r -a expected_lines <<<"$expected"
  for line in "${expected_lines[@]}"; do
    grep -qxF "$line" "$WORK/out" || fail "$name: does not say \"$line\": $(cat "$WORK/out")"
  done
  if [ -n "$changed_file" ]; then
    cmp -s "$changed_file" "$WORK/as-the-player-left-it" || fail "$name: the player's file changed"
  fi
  # A kept file is still taken for changed by the uninstall after it.
  [ "$action" = --uninstall ] ||
    XDG_DATA_HOME=$tree run_install --uninstall "$CHANGED_GAME" || fail "$name: uninstall: $(cat "$WORK/err")"
  [ -z "$(ls -A "$CHANGED_GAME")" ] || fail "$name: the uninstall left in the game folder: $(ls -A "$CHANGED_GAME")"
  left=$([ ! -e "$tree" ] || find "$tree" -type f)
  [ "$left" = "$changed_file" ] || fail "$name: the uninstall left $left, expected ${changed_file:-nothing}"
  echo "PASS: $name: ${expected_lines[*]}"
done

# --- How it is called: through a symlink to it, which must not change where
# it finds its files, and with -- before a folder whose name starts with -.
mkdir -p "$WORK/bin" "$WORK/links"
ln -s "$INSTALL" "$WORK/bin/dvremar-install"
ln -s ../bin/dvremar-install "$WORK/links/install"
# case | program | folder, relative to $WORK
call_cases=(
  "a symlink to the script|$WORK/bin/dvremar-install|Called Game"
  "a relative symlink to that symlink|$WORK/links/install|Called Game"
  "-- before a name starting with -|$INSTALL|-Called Game"
  "-- before the name -|$INSTALL|-"
  "-- before the name --uninstall|$INSTALL|--uninstall"
)
DATA_BEFORE_CALLS=$(snapshot "$DATA")
for row in "${call_cases[@]}"; do
  IFS='|' read -r name program folder <<<"$row"
  mkdir -p "$WORK/$folder"
  args=("$folder")
  [[ $folder != -* ]] || args=(-- "$folder")
  rc=0
  (cd "$WORK" && "$program" "${args[@]}") >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name: install exit status $rc: $(cat "$WORK/err")"
  grep -qxF "installed $WORK/$folder/launcher" "$WORK/out" || fail "$name: install printed $(cat "$WORK/out")"
  cmp -s "$WORK/$folder/launcher" "$LAUNCHER" || fail "$name: the installed launcher differs from the build"
  rc=0
  (cd "$WORK" && "$program" --uninstall "${args[@]}") >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name: uninstall exit status $rc: $(cat "$WORK/err")"
  [ -z "$(ls -A "$WORK/$folder")" ] || fail "$name: left in the folder: $(ls -A "$WORK/$folder")"
  [ "$(snapshot "$DATA")" = "$DATA_BEFORE_CALLS" ] || fail "$name: the data tree differs after uninstall"
  rmdir "$WORK/$folder"
  echo "PASS: called with $name"
done

# --- The last uninstall: the folder and the data tree as they were.
run_install --uninstall "$GAME1" || fail "uninstall from game 1: $(cat "$WORK/err")"
expect_output "removed $GAME1/launcher
removed $GAME1/launch_res/dvremar2.mp3
removed $entry1
removed $icon" "uninstall from game 1"
cmp -s "$GAME1/launch_res/dvremar1.mp3" "$WORK/games-own-theme" || fail "the game's own theme changed"
[ "$(snapshot "$GAME1")" = "$FOLDER1_BEFORE" ] || fail "game 1 differs after uninstall:
$(diff <(echo "$FOLDER1_BEFORE") <(snapshot "$GAME1"))"
[ "$(snapshot "$DATA")" = "$DATA_BEFORE" ] || fail "the data tree differs after uninstall:
$(diff <(echo "$DATA_BEFORE") <(snapshot "$DATA"))"
echo "PASS: uninstall leaves the game folder and the XDG data tree as they were"
