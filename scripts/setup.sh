#!/usr/bin/env bash
# Installs from Debian what one use of the tree needs (only what is missing),
# then configures and builds its CMake preset: scripts/setup.sh [USE]
#   default, asan, tsan  the build with its tests, and every tool the Linux tests run
#   launcher             the default preset's build without the tests' tools:
#                        what scripts/run-demo.sh and scripts/install.sh need
#   bench                the benchmarks' build and tools (bench/run.sh)
#   windows-x64, windows-x86, release-linux, release-windows-x64, release-windows-x86
#                        those presets' builds (and the Windows tests' tools)
#   release-tests        the tools of the release archives' test; builds nothing
set -euo pipefail
cd "$(dirname "$0")/.."
use=${1:-default}

# The launcher's Linux build: the SDL2 family's, fontconfig's, FreeType's and
# the window systems' headers (libxkbcommon's for the keys under Wayland),
# libjpeg-turbo, linked in, and the Wayland protocols' XML with the scanner
# that makes their client code.
linux_build=(g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libfontconfig-dev libfreetype-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev libxrandr-dev libxext-dev libwayland-dev
  libxkbcommon-dev wayland-protocols libwayland-bin)
# What only the tests and the screenshot tool build against; the default
# preset builds them, so the demo's build needs them too. XTest: the test
# window manager's clicks. KWin's fake-input XML: the tests' fingers under KWin.
test_build=(libgtest-dev libsdl2-image-dev libxkbcommon-dev libxtst-dev plasma-wayland-protocols)
# The labels' faces, for a launcher that runs on this machine.
fonts=(fonts-dejavu-core fonts-liberation2)
# What the Linux tests run besides the launcher (tests/e2e, tests/release).
linux_test_tools=(
  # X11: the server with its core fonts, window queries, X resources, clicks,
  # the pictures' comparisons, a started program's system calls and processes,
  # where the launcher first calls SDL, its connections to the server (ss).
  xvfb xfonts-base x11-utils x11-xserver-utils xdotool imagemagick strace procps gdb iproute2
  # fontconfig's fc-cache: the font tests' own font folders.
  fontconfig
  # Headless sway: its captures, its virtual keyboard, its replies' JSON.
  sway grim wtype jq
  # The players' desktops: mutter (with a session bus), xfwm4 and openbox with
  # wmctrl, and the kiosk compositor cage with Xwayland.
  mutter dbus-daemon xfwm4 openbox wmctrl cage xwayland
  # i3: a tiling window manager that raises what is clicked over a box.
  i3-wm
  # KDE's compositor (gdbus, from libglib2.0-bin below, for its screenshots),
  # with Plasma's window decoration, which draws the title bars a window may
  # ask for.
  kwin-wayland kwin-style-breeze
  # weston, the reference compositor, headless, with its screenshooter.
  weston
  # scripts/install.sh's test: the menu entry's tools, the icon cache, chattr,
  # and the file systems games are kept on (FAT, exFAT, NTFS).
  desktop-file-utils libglib2.0-bin xdg-utils gtk-update-icon-cache e2fsprogs
  dosfstools fusefat exfatprogs exfat-fuse ntfs-3g
)
# Makes the chroots of scripts/setup-distro-chroot.sh and setup-i386-wine.sh.
chroot_tools=(debootstrap debian-archive-keyring)
# The Windows builds: mingw-w64's compilers with POSIX threads, and a tool
# for this machine, which stretches the artwork.
build_machine_tool=(g++ pkg-config libsdl2-dev libturbojpeg0-dev libjpeg62-turbo-dev)
# The Windows tests: an X server to click in, and a PulseAudio sink to hear
# the music.
windows_test_tools=(xvfb x11-utils xdotool imagemagick pulseaudio pulseaudio-utils)

preset=$use
test_user=
case "$use" in
  default | asan | tsan)
    packages=("${linux_build[@]}" "${test_build[@]}" "${fonts[@]}" "${linux_test_tools[@]}")
    # GCC's ThreadSanitizer run-time library.
    [ "$use" = tsan ] && packages+=(libtsan2)
    test_user=1 ;;
  launcher)
    packages=("${linux_build[@]}" "${test_build[@]}" "${fonts[@]}")
    preset=default ;;
  # The micro-benchmarks, frame_watch's X extensions, the programs timed
  # beside the launcher, and the theme they make. Wayland (bench/run_wayland.sh):
  # headless sway, run as the tests' user where we are root, xdg-shell's XML
  # and wayland-scanner for the plain client, strace for the start's parts.
  bench)
    packages=("${linux_build[@]}" "${fonts[@]}" xvfb xfonts-base x11-utils
              libbenchmark-dev libxtst-dev libxdamage-dev libsdl2-ttf-dev feh time sox lame
              sway wayland-protocols libwayland-bin strace)
    test_user=1 ;;
  # The 64-bit tests run under Wine (no 32-bit Wine: this system runs no
  # 32-bit code) with GoogleTest built from its sources.
  windows-x64)
    packages=(cmake make googletest g++-mingw-w64-x86-64-posix "${build_machine_tool[@]}"
              wine64 fonts-liberation2 "${windows_test_tools[@]}") ;;
  # Its tests run emulated, in an i386 chroot (scripts/setup-i386-wine.sh).
  windows-x86)
    packages=(cmake make googletest g++-mingw-w64-i686-posix "${build_machine_tool[@]}"
              "${chroot_tools[@]}" "${windows_test_tools[@]}") ;;
  # The release archives' builds: the product alone, and zip to pack it
  # (unzip for the player's test to unpack it).
  release-linux)
    packages=("${linux_build[@]}" zip unzip) ;;
  release-windows-x64)
    packages=(cmake make zip g++-mingw-w64-x86-64-posix "${build_machine_tool[@]}") ;;
  release-windows-x86)
    packages=(cmake make zip g++-mingw-w64-i686-posix "${build_machine_tool[@]}") ;;
  # The archives tried as a player would, on this machine and in other
  # distributions' chroots (tests/release/); their Wayland pointer is built
  # from source, and the Windows stand-ins come from the Windows presets.
  release-tests)
    packages=("${linux_build[@]}" "${fonts[@]}" "${linux_test_tools[@]}" "${chroot_tools[@]}" unzip)
    preset=
    test_user=1 ;;
  *)
    echo "usage: $0 [default|asan|tsan|launcher|bench|windows-x64|windows-x86|release-linux|release-windows-x64|release-windows-x86|release-tests]" >&2
    exit 2 ;;
esac
scripts/install-missing.sh "${packages[@]}"

# sway, the Wayland tests' compositor, refuses to run as root: there it runs
# as this ordinary user.
user=launcher-test
if [ -n "$test_user" ] && [ "$(id -u)" -eq 0 ] && ! id "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi

[ -n "$preset" ] || exit 0
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
