# Sourced by the release archives' tests after tests/e2e/xvfb.sh (WORK, fail).

# Unpacks archive $1 into the fresh folder $2 and checks that it holds one
# folder, named as the archive, with exactly the files and folders that follow
# (paths inside it); sets UNPACKED to that folder.
unpack() {
  local archive=$1 into=$2 name have want
  shift 2
  name=$(basename "$archive")
  name=${name%.tar.gz}
  name=${name%.zip}
  mkdir "$into"
  case "$archive" in
    *.tar.gz) tar -xzf "$archive" -C "$into" ;;
    *.zip) unzip -q "$archive" -d "$into" ;;
  esac
  have=$(cd "$into" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  want=$(printf '%s\n' "$name" "${@/#/$name/}" | LC_ALL=C sort)
  [ "$have" = "$want" ] || fail "$name: holds [$(echo $have)], expected [$(echo $want)]"
  UNPACKED=$into/$name
}

# A game folder $1 with the unpacked folder's contents copied in, as README.txt
# says, beside what is there already.
install_into_game_folder() {
  mkdir -p "$1"
  cp -R "$UNPACKED/." "$1/"
}
