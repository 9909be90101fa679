#!/usr/bin/env bash
# Installs what the launcher needs from Debian (only what is missing), then
# configures and builds a CMake preset: scripts/setup.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev libwayland-dev libxkbcommon-dev
  fonts-dejavu-core fonts-liberation2
  libgtest-dev xvfb x11-utils x11-xserver-utils xdotool xfonts-base strace procps
  sway grim wtype jq imagemagick
  mutter dbus-daemon xfwm4 openbox wmctrl cage xwayland
  desktop-file-utils libglib2.0-bin e2fsprogs
  dosfstools fusefat exfatprogs exfat-fuse ntfs-3g xdg-utils gtk-update-icon-cache
  debootstrap debian-archive-keyring
)
[ "$preset" = bench ] && packages+=(libbenchmark-dev feh time sox lame libx11-dev libxtst-dev libxdamage-dev)
# GCC's ThreadSanitizer run-time library.
[ "$preset" = tsan ] && packages+=(libtsan2)
# The Windows builds: mingw-w64's compilers with POSIX threads, GoogleTest's
# sources, and for the 64-bit one Wine to run the tests (no 32-bit Wine: this
# system runs no 32-bit code), with a PulseAudio sink to hear the music.
# Both also build a tool for this machine, which stretches the artwork.
build_machine_tool=(g++ pkg-config libsdl2-dev libturbojpeg0-dev libjpeg62-turbo-dev)
case "$preset" in
  windows-x64)
    packages=(cmake make googletest g++-mingw-w64-x86-64-posix "${build_machine_tool[@]}"
              wine64 xvfb x11-utils xdotool imagemagick fonts-liberation2
              pulseaudio pulseaudio-utils) ;;
  # Its tests run emulated, in an i386 chroot (scripts/setup-i386-wine.sh).
  windows-x86)
    packages=(cmake make googletest g++-mingw-w64-i686-posix "${build_machine_tool[@]}"
              debootstrap debian-archive-keyring xvfb x11-utils xdotool imagemagick
              pulseaudio pulseaudio-utils) ;;
  # The release archives' builds: the product alone, zip to pack it and unzip
  # for the player's test to unpack it.
  release-linux)
    packages=(g++ cmake make pkg-config zip unzip libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
              libfontconfig-dev libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev libwayland-dev) ;;
  release-windows-x64)
    packages=(cmake make zip g++-mingw-w64-x86-64-posix "${build_machine_tool[@]}") ;;
  release-windows-x86)
    packages=(cmake make zip g++-mingw-w64-i686-posix "${build_machine_tool[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# sway, the Wayland tests' compositor, refuses to run as root: there it runs
# as this ordinary user.
test_user=launcher-test
if [ "$(id -u)" -eq 0 ] && ! id "$test_user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$test_user"
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
