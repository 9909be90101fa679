#!/usr/bin/env bash
# Builds the release archives from the last commit, in a clean export of it:
#   dist/dvremar-launcher-VERSION-windows-x64.zip
#   dist/dvremar-launcher-VERSION-windows-x86.zip
#   dist/dvremar-launcher-VERSION-linux-x86_64.tar.gz
#   dist/SHA256SUMS
# Each holds one folder laid out by `cmake --install`: what goes into a game
# folder, with README.txt, the licence and the notices. Two runs of the same
# commit give the same bytes, in any folder and at any time.
# RELEASE_WORK=DIR builds elsewhere than build-release/ (it is emptied first).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
work=${RELEASE_WORK:-$repo/build-release}
dist=$repo/dist
version=$(scripts/project-version.sh)

# Everything that could differ between two runs is pinned: the files' times
# (the last commit's), their order, owners and modes, and the zip's clock.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

rm -rf "$work" "$dist"
mkdir -p "$work/source" "$work/stage" "$dist"
# The commit alone: nothing uncommitted or left over from other builds.
git archive --format=tar HEAD | tar -x -C "$work/source"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "Note: uncommitted changes are not in the release" >&2
fi

# Lays the preset's build out as the archive's folder $2, stripped, with
# every time set to the commit's.
stage() {
  local preset=$1 folder=$work/stage/$2
  "$work/source/scripts/setup.sh" "$preset"
  cmake --install "$work/source/build-$preset" --strip --prefix "$folder" >/dev/null
  chmod -R u=rwX,go=rX "$folder"
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# CMake 3.25's CPack takes the files' order from the file system and their
# owners from the builder, so the archives are packed here instead.
pack_tar_gz() {
  tar -C "$work/stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" -cf - "$1" | gzip -9 -n >"$dist/$1.tar.gz"
}
pack_zip() {
  # -X: no owners or extra time fields; names sorted, directories included.
  (cd "$work/stage" && find "$1" | sort | zip -X -9 -q "$dist/$1.zip" -@)
}

name=dvremar-launcher-$version
stage release-linux "$name-linux-x86_64"
pack_tar_gz "$name-linux-x86_64"
stage release-windows-x64 "$name-windows-x64"
pack_zip "$name-windows-x64"
stage release-windows-x86 "$name-windows-x86"
pack_zip "$name-windows-x86"

(cd "$dist" && sha256sum -- *.tar.gz *.zip >SHA256SUMS)
cat "$dist/SHA256SUMS"
