# Sourced by the distribution tests after the display's helpers and game.sh
# (WORK, fail, make_stub), with ROOT the chroot.

# shellcheck source=unpack.sh
source "$(dirname "${BASH_SOURCE[0]}")/unpack.sh"

# The distribution, as the test names it: "Debian GNU/Linux 13 (trixie)".
DISTRO=$(. "$ROOT/etc/os-release" && echo "$PRETTY_NAME")

# Archive $1 unpacked (its one folder) and copied into game folder $2.
unpack_into_game_folder() {
  mkdir "$WORK/unpacked"
  tar -xzf "$1" -C "$WORK/unpacked"
  UNPACKED=$(find "$WORK/unpacked" -mindepth 1 -maxdepth 1)
  [ -x "$UNPACKED/launcher" ] || fail "$1 holds no launcher in one folder"
  install_into_game_folder "$2"
}

# The window's picture, once drawing has settled: captured into $1 with the
# command after it until two captures in a row agree, for up to 10 s.
capture_settled() {
  local shot=$1
  shift
  "$@" "$shot"
  for _ in $(seq 50); do
    sleep 0.2
    "$@" "$WORK/settled.png"
    compare -metric AE "$shot" "$WORK/settled.png" null: 2>/dev/null && return 0
    mv "$WORK/settled.png" "$shot"
  done
  fail "the window's picture did not settle"
}
