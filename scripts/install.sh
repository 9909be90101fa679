#!/usr/bin/env bash
# Puts the launcher into a game folder and the desktop's menu, or takes it out:
#   scripts/install.sh [--] GAME_FOLDER
#   scripts/install.sh --uninstall [--] GAME_FOLDER
# LAUNCHER=path installs that executable instead of building build/launcher.
#
# What an install added is listed in a manifest per game folder under
# ${XDG_DATA_HOME:-~/.local/share}/dvremar-launcher/, with each file's SHA-256
# (the shared icon's in icon.sha256 there): that is how a later install
# recognises a file of ours it may replace, and how --uninstall removes exactly
# what was added, nothing of the game's and nothing the player changed since.
set -euo pipefail
# Byte-wise string handling and messages, whatever the user's locale.
export LC_ALL=C
unset CDPATH

# Through a symlink too, the repository is the one the script itself lies in.
self=$(readlink -f -- "${BASH_SOURCE[0]}")
repo=$(cd "$(dirname -- "$self")/.." && pwd)
me=${0##*/}
app=dvremar-launcher
themes=(dvremar1.mp3 dvremar2.mp3)

# A path as shown in a message: control characters would break the one line.
shown() {
  printf '%s' "${1//[[:cntrl:]]/?}"
}

fail() {
  printf '%s: %s\n' "$me" "$*" >&2
  exit 1
}

usage() {
  printf 'usage: %s [--uninstall] [--] GAME_FOLDER\n' "$me" >&2
  exit 2
}

sha() {
  # From stdin, so that no file name ends up escaped in the output.
  sha256sum <"$1" | cut -d' ' -f1
}

# ---------------------------------------------------------------- where things go

data=${XDG_DATA_HOME:-}
# The XDG base directory rules ignore a relative path.
[[ $data == /* ]] || data=${HOME:?HOME is not set}/.local/share
[[ $data == *[[:cntrl:]]* ]] && fail "XDG_DATA_HOME holds control characters"
apps=$data/applications
icon_dir=$data/icons/hicolor/128x128/apps
icon=$icon_dir/$app.png
state=$data/$app
created_list=$state/created
# The icon is shared by every game folder: the sum of the one installed is
# kept once for all of them.
icon_record=$state/icon.sha256

# Sets game to the physical absolute path of folder $1 and the names derived
# from it; the folder's identity is its physical path, so two names of the
# same folder share one menu entry.
resolve_game() {
  local p
  p=$1
  # cd takes a folder named - for the previous one.
  [[ $p == /* ]] || p=./$p
  p=$(cd -- "$p" 2>/dev/null && pwd -P && echo .) || fail "cannot enter $(shown "$1")"
  # The dot kept command substitution from dropping a newline that ends the name.
  p=${p%.}
  set_game "${p%$'\n'}"
}

set_game() {
  game=$1
  id=$(printf '%s' "$game" | sha256sum | cut -c1-16)
  manifest=$state/$id.list
  entry=$apps/$app-$id.desktop
}

# A desktop entry is UTF-8 text of single lines.
check_nameable() {
  [[ $game == *[[:cntrl:]]* ]] &&
    fail "$(shown "$game"): a folder name with control characters cannot go into a desktop entry"
  iconv -f UTF-8 -t UTF-8 <<<"$game" >/dev/null 2>&1 ||
    fail "$(shown "$game"): a folder name that is not UTF-8 cannot go into a desktop entry"
  return 0
}

writable_dir() {
  [ -d "$1" ] && [ -w "$1" ] && [ -x "$1" ]
}

# Whether directory $1 exists and can be written, or can be made.
makeable_dir() {
  local d=$1
  while [ ! -e "$d" ] && [ ! -L "$d" ]; do d=$(dirname -- "$d"); done
  writable_dir "$d"
}

# Whether folder $1 lies on a file system mounted noexec, where nothing runs.
mounted_noexec() {
  local options
  command -v findmnt >/dev/null || return 1
  options=$(findmnt -n -o OPTIONS --target "$1" 2>/dev/null) || return 1
  [[ ,$options, == *,noexec,* ]]
}

# ---------------------------------------------------------------- the manifest

# Fills ours[relative path]=sha256, ours_dir and ours_entry (the menu entry's
# sum) from the folder's manifest.
declare -A ours=()
ours_dir=
ours_entry=
read_manifest() {
  local key value
  [ -f "$manifest" ] || return 0
  while IFS='=' read -r key value; do
    case $key in
      file) ours[${value#* }]=${value%% *} ;;
      dir) ours_dir=$value ;;
      entry) ours_entry=$value ;;
    esac
  done <"$manifest"
}

# Whether file $1 is a regular file with sum $2.
has_sum() {
  [ -n "$2" ] && [ -f "$1" ] && [ ! -L "$1" ] && [ "$(sha "$1")" = "$2" ]
}

# Whether the file at relative path $1 is still what an install put there.
is_ours() {
  has_sum "$game/$1" "${ours[$1]:-}"
}

# Prints the sum of the icon as installed; nothing where no install of ours
# put it there.
icon_sum() {
  cat -- "$icon_record" 2>/dev/null || true
}

# Prints the name of the game's theme folder: launch_res, else the first
# folder (in byte order) whose name differs from it only in letter case, else
# launch_res, to be made.
theme_folder() {
  local variants=() v
  if [ ! -e "$game/launch_res" ] && [ ! -L "$game/launch_res" ]; then
    shopt -s nocaseglob nullglob
    variants=("$game"/[l]aunch_res)
    shopt -u nocaseglob nullglob
    for v in "${variants[@]}"; do
      [ -d "$v" ] && [ ! -L "$v" ] && { printf '%s' "${v##*/}"; return; }
    done
  fi
  printf 'launch_res'
}

# Prints the game's own theme $1 under any letter case of launch_res/ and of
# the name, the exact spelling first; nothing if there is none.
game_theme() {
  local name=$1 found=() f pattern
  if [ -e "$game/launch_res/$name" ] || [ -L "$game/launch_res/$name" ]; then
    printf '%s' "$game/launch_res/$name"
    return
  fi
  # One bracket each, since a pattern without any is not matched at all.
  pattern="[${name:0:1}]${name:1}"
  shopt -s nocaseglob nullglob
  # shellcheck disable=SC2206 # the pattern is meant to glob; it has no spaces
  found=("$game"/[l]aunch_res/$pattern)
  shopt -u nocaseglob nullglob
  for f in "${found[@]}"; do
    printf '%s' "$f"
    return
  done
}

# ---------------------------------------------------------------- staging

# Every file is first written beside its place under a temporary name and
# renamed into place only when all are ready, so a failure on the way (a full
# disk) leaves everything as it was. Renaming also replaces a launcher that
# is running, where writing into it would fail.
staged=()
made_dirs=()
committed=
drafts=
discard_unfinished() {
  [ -z "$drafts" ] || rm -rf -- "$drafts"
  [ -n "$committed" ] && return
  local i
  for f in "${staged[@]}"; do rm -f -- "$f" 2>/dev/null || rmdir -- "$f" 2>/dev/null || true; done
  for ((i = ${#made_dirs[@]} - 1; i >= 0; i--)); do rmdir -- "${made_dirs[i]}" 2>/dev/null || true; done
}
trap discard_unfinished EXIT

# Makes directory $1 and the missing ones above it, noting each one made.
make_dirs() {
  local d=$1 todo=()
  while [ ! -d "$d" ]; do
    todo=("$d" "${todo[@]}")
    d=${d%/*}
    [ -n "$d" ] || d=/
  done
  for d in "${todo[@]}"; do
    # An install beside this one may make it first: then it is not ours.
    if mkdir -- "$d" 2>/dev/null; then
      made_dirs+=("$d")
    elif [ ! -d "$d" ]; then
      fail "cannot make the folder $(shown "$d")"
    fi
  done
}

# Stages file $2 with mode $3 from file $1 (or stdin for "-"); sets REPLY to
# the staged name.
stage() {
  local source=$1 target=$2 mode=$3 tmp
  make_dirs "${target%/*}"
  tmp=$(mktemp -- "${target%/*}/.${target##*/}.XXXXXX")
  staged+=("$tmp")
  if [ "$source" = - ]; then cat >"$tmp"; else cp -- "$source" "$tmp"; fi
  # FAT, and exFAT or NTFS mounted without permissions, keep no modes: chmod
  # fails there or does nothing, and the mount's own modes stand.
  chmod "$mode" -- "$tmp" 2>/dev/null || true
  REPLY=$tmp
}

# ---------------------------------------------------------------- the desktop entry

# A value of type string: backslashes doubled, spaces at either end kept as \s.
desktop_string() {
  local v=${1//\\/\\\\}
  [[ $v == ' '* ]] && v="\\s${v:1}"
  [[ $v == *' ' ]] && v="${v%?}\\s"
  printf '%s' "$v"
}

# One argument of Exec, quoted in whole: inside the quotes " ` $ and \ take a
# backslash, and a literal % is written %%.
exec_argument() {
  local v=$1 percent=%
  v=${v//\\/\\\\}
  v=${v//\"/\\\"}
  v=${v//\`/\\\`}
  v=${v//\$/\\\$}
  v=${v//"$percent"/%%}
  printf '"%s"' "$v"
}

desktop_entry() {
  local name=${game##*/} command
  [ -n "$name" ] || name=/
  command=$(exec_argument "$game/launcher")
  # GLib looks for the program before it turns %% back into %, so it would not
  # find a launcher whose path has a %; env is found, and is given the path.
  [[ $game == *%* ]] && command="env $command"
  cat <<EOF
[Desktop Entry]
Type=Application
Version=1.4
Name=$(desktop_string "DvRemAR launcher ($name)")
GenericName=Game launcher
Comment=$(desktop_string "Starts DvRemAR from $game")
Exec=$(desktop_string "$command")
Path=$(desktop_string "$game")
Icon=$app
Terminal=false
Categories=Game;
EOF
}

# ---------------------------------------------------------------- icon refresh

# A user icon cache left stale would hide the icon, and none is to be made
# where there was none: xdg-icon-resource does just that, and touches the
# theme's folder so that a running desktop looks at it again. (The entry has
# no MimeType: the desktop's MIME cache has nothing to learn of it.)
refresh_icons() {
  if command -v xdg-icon-resource >/dev/null; then
    XDG_DATA_HOME=$data xdg-icon-resource forceupdate --mode user --theme hicolor >/dev/null 2>&1 || true
  elif [ -e "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t -f "$data/icons/hicolor" 2>/dev/null || true
  fi
}

# ---------------------------------------------------------------- install

# Sets launcher_source, building build/launcher first unless LAUNCHER names one.
find_launcher() {
  if [ -n "${LAUNCHER:-}" ]; then
    if [ ! -f "$LAUNCHER" ] || [ ! -x "$LAUNCHER" ]; then
      fail "LAUNCHER=$(shown "$LAUNCHER") is not an executable file"
    fi
    launcher_source=$LAUNCHER
    return
  fi
  launcher_source=$repo/build/launcher
  # The build's own output goes to stderr: stdout lists the files installed.
  if [ -f "$repo/build/CMakeCache.txt" ] && command -v cmake >/dev/null; then
    (cd "$repo" && cmake --build --preset default --target launcher) >&2 || fail "building the launcher failed"
  else
    "$repo/scripts/setup.sh" launcher >&2 || fail "building the launcher failed"
  fi
  [ -x "$launcher_source" ] || fail "the build made no $(shown "$launcher_source")"
}

install_into() {
  [ -e "$1" ] || [ -L "$1" ] || fail "$(shown "$1") does not exist"
  [ -d "$1" ] || fail "$(shown "$1") is not a folder"
  resolve_game "$1"
  check_nameable
  writable_dir "$game" || fail "$(shown "$game") cannot be written"
  mounted_noexec "$game" && fail "$(shown "$game") is on a file system mounted noexec: the launcher could not run there"
  read_manifest

  local target=$game/launcher
  if { [ -e "$target" ] || [ -L "$target" ]; } && ! is_ours launcher; then
    fail "$(shown "$target") was not installed by $me; move it away first"
  fi

  # The game's own theme folder in whatever letter case it came (the launcher
  # finds Launch_Res/ too, exact name first): a missing theme goes beside the
  # game's, where the launcher looks for it.
  local resname
  resname=$(theme_folder)
  local res=$game/$resname name found add=() kept=()
  if [ -e "$res" ] || [ -L "$res" ]; then
    [ -d "$res" ] || fail "$(shown "$res") is not a folder"
  fi
  for name in "${themes[@]}"; do
    found=$(game_theme "$name")
    if [ -z "$found" ] || { [ "$found" = "$res/$name" ] && is_ours "$resname/$name"; }; then
      add+=("$name")
      kept+=("")
    else
      kept+=("$found")
    fi
  done
  if [ ${#add[@]} -gt 0 ] && [ -d "$res" ]; then
    writable_dir "$res" || fail "$(shown "$res") cannot be written"
  fi
  local d
  for d in "$apps" "$icon_dir" "$state"; do
    makeable_dir "$d" || fail "$(shown "$d") cannot be written"
  done
  for name in "${add[@]}"; do
    [ -r "$repo/assets/$name" ] || fail "$(shown "$repo/assets/$name") is missing"
  done
  [ -r "$repo/assets/icon.png" ] || fail "$(shown "$repo/assets/icon.png") is missing"

  find_launcher

  # Stage everything, then rename it all into place.
  local moves=() lines=() list
  stage "$launcher_source" "$target" 755
  # Where the file system decides the modes, only the copy tells whether it can run.
  [ -x "$REPLY" ] || fail "$(shown "$game"): a program copied there cannot be run, as its file system gives files no execute permission"
  moves+=("$REPLY" "$target")
  if [ -e "$target" ]; then lines+=("replaced $target"); else lines+=("installed $target"); fi
  list="folder=$game"$'\n'"file=$(sha "$launcher_source") launcher"$'\n'
  local res_made=
  [ -d "$res" ] || res_made=1
  local i
  for i in "${!themes[@]}"; do
    name=${themes[i]}
    if [ -n "${kept[i]}" ]; then
      lines+=("kept the game's own ${kept[i]}")
      continue
    fi
    stage "$repo/assets/$name" "$res/$name" 644
    moves+=("$REPLY" "$res/$name")
    if [ -e "$res/$name" ]; then lines+=("replaced $res/$name"); else lines+=("added $res/$name"); fi
    list+="file=$(sha "$repo/assets/$name") $resname/$name"$'\n'
  done
  if [ -n "$res_made" ] || [ "$ours_dir" = "$resname" ]; then list+="dir=$resname"$'\n'; fi

  # An icon or entry the player changed stays as it is.
  local keep=
  if [ ! -e "$icon" ] && [ ! -L "$icon" ]; then
    lines+=("installed $icon")
  elif has_sum "$icon" "$(icon_sum)"; then
    lines+=("replaced $icon")
  else
    lines+=("kept $icon: it changed since it was installed")
    keep=1
  fi
  if [ -z "$keep" ]; then
    # The record goes first: an install beside this one that then finds the
    # icon knows it for ours.
    stage - "$icon_record" 644 < <(sha "$repo/assets/icon.png")
    moves+=("$REPLY" "$icon_record")
    stage "$repo/assets/icon.png" "$icon" 644
    moves+=("$REPLY" "$icon")
  fi

  keep=
  if [ ! -e "$entry" ] && [ ! -L "$entry" ]; then
    lines+=("installed $entry")
  elif has_sum "$entry" "$ours_entry"; then
    lines+=("replaced $entry")
  else
    lines+=("kept $entry: it changed since it was installed")
    keep=1
  fi
  if [ -n "$keep" ]; then
    # Its sum as installed, so that the uninstall knows it changed too.
    list+="entry=$ours_entry"$'\n'
  else
    drafts=$(mktemp -d)
    local draft=$drafts/${entry##*/}
    desktop_entry >"$draft"
    if command -v desktop-file-install >/dev/null; then
      # It checks the entry and writes it as the menus are to read it; into a
      # folder of our own, so that it is placed together with the other files.
      desktop-file-install --dir="$drafts/checked" "$draft" >&2 ||
        fail "the menu entry for $(shown "$game") does not validate"
      draft=$drafts/checked/${entry##*/}
    fi
    list+="entry=$(sha "$draft")"$'\n'
    stage "$draft" "$entry" 644
    moves+=("$REPLY" "$entry")
  fi
  stage - "$manifest" 644 <<<"${list%$'\n'}"
  moves+=("$REPLY" "$manifest")

  # Directories made outside the game folder are shared by every install; the
  # last uninstall removes them.
  local dirs_list=
  for d in "${made_dirs[@]}"; do
    [ "$d" = "$res" ] || dirs_list+="$d"$'\n'
  done

  for ((i = 0; i < ${#moves[@]}; i += 2)); do mv -f -- "${moves[i]}" "${moves[i + 1]}"; done
  committed=1
  printf '%s' "$dirs_list" >>"$created_list"
  printf '%s\n' "${lines[@]}"
  refresh_icons
}

# ---------------------------------------------------------------- uninstall

# Removes the folders of the shared list that are empty.
# Installs side by side append to the list in any order, so it is sorted:
# in reverse byte order every path comes after the paths that extend it.
remove_created() {
  local made=() path
  [ -f "$created_list" ] || return 0
  mapfile -t made < <(sort -ru -- "$created_list")
  rm -f -- "$created_list"
  for path in "${made[@]}"; do rmdir -- "$path" 2>/dev/null || true; done
}

uninstall_from() {
  local gone=
  if [ -e "$1" ] || [ -L "$1" ]; then
    [ -d "$1" ] || fail "$(shown "$1") is not a folder"
    resolve_game "$1"
  else
    # A game folder deleted since: its menu entry can still go.
    set_game "$(realpath -m -- "$1")"
    gone=1
  fi
  if [ ! -f "$manifest" ]; then
    [ -n "$gone" ] && fail "$(shown "$1") does not exist"
    fail "$(shown "$game") has no launcher installed by $me"
  fi
  read_manifest
  if [ -z "$gone" ]; then
    writable_dir "$game" || fail "$(shown "$game") cannot be written"
    local rel
    for rel in "${!ours[@]}"; do
      [ "$rel" = launcher ] && continue
      [ -d "$game/${rel%/*}" ] || continue
      writable_dir "$game/${rel%/*}" || fail "$(shown "$game/${rel%/*}") cannot be written"
    done
  fi
  local d
  for d in "$apps" "$state" "$icon_dir"; do
    [ -e "$d" ] || continue
    writable_dir "$d" || fail "$(shown "$d") cannot be written"
  done

  local rel path
  if [ -z "$gone" ]; then
    # Theme paths hold no blanks: they are a letter-case form of launch_res/dvremar?.mp3.
    for rel in launcher $(printf '%s\n' "${!ours[@]}" | grep -vx launcher | sort); do
      [ -n "${ours[$rel]:-}" ] || continue
      path=$game/$rel
      if is_ours "$rel"; then
        rm -f -- "$path"
        echo "removed $path"
      elif [ -e "$path" ] || [ -L "$path" ]; then
        echo "kept $path: it changed since it was installed"
      fi
    done
    if [ -n "$ours_dir" ] && rmdir -- "$game/$ours_dir" 2>/dev/null; then
      echo "removed $game/$ours_dir/"
    fi
  fi
  if has_sum "$entry" "$ours_entry"; then
    rm -f -- "$entry"
    echo "removed $entry"
  elif [ -e "$entry" ] || [ -L "$entry" ]; then
    echo "kept $entry: it changed since it was installed"
  fi
  rm -f -- "$manifest"

  local others=()
  shopt -s nullglob
  others=("$state"/*.list)
  shopt -u nullglob
  if [ ${#others[@]} -eq 0 ]; then
    if has_sum "$icon" "$(icon_sum)"; then
      rm -f -- "$icon"
      echo "removed $icon"
    elif [ -e "$icon" ] || [ -L "$icon" ]; then
      echo "kept $icon: it changed since it was installed"
    fi
    rm -f -- "$icon_record"
    remove_created
  fi
  refresh_icons
}

# ---------------------------------------------------------------- main

uninstall=
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help)
      printf 'usage: %s [--uninstall] [--] GAME_FOLDER\n' "$me"
      exit 0
      ;;
    --uninstall) uninstall=1 ;;
    --)
      shift
      break
      ;;
    -*) usage ;;
    *) break ;;
  esac
  shift
done
[ $# -eq 1 ] || usage
if [ -n "$uninstall" ]; then uninstall_from "$1"; else install_into "$1"; fi
