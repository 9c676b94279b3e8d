#!/usr/bin/env bash
# Installs what Velarin needs to build and test on Debian 12, from Debian's packages only, then
# checks that every command the scripts and tests call is there.
#
# --packages: the packages only (what needs root; CI installs them so, before its user, who may
# run nothing as root, runs set-up itself and finds none missing).
set -euo pipefail
case "${1:-}" in
  "" | --packages) ;;
  *)
    echo "usage: bash scripts/setup.sh [--packages]" >&2
    exit 2
    ;;
esac
packages=(
  build-essential cmake ninja-build pkg-config git ccache libc-bin coreutils util-linux
  nlohmann-json3-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix wine wine64
  clang-16 libclang-rt-16-dev clang-format-14
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-5compat-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qttest qml6-module-qt5compat-graphicaleffects
  qml6-module-qtqml qml6-module-qtqml-models
  fonts-inter fonts-jetbrains-mono
  xvfb xauth imagemagick openbox libx11-dev libxext-dev
  libxdamage-dev dbus-daemon gnome-system-monitor psensor
  chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  # The front end reaches apt-get through env: sudo does not pass the caller's environment on.
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "${1:-}" != --packages ] || exit 0

# Every command that scripts/ and the tests run. A missing one stops here, named, rather than
# showing up later as a wall of failed tests.
commands=(
  cmake ctest ninja make g++ c++ ccache git pkg-config
  x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix
  wine wineserver wineboot
  clang-16 clang++-16 clang-format-14
  xvfb-run Xvfb xauth import openbox
  dbus-run-session gnome-system-monitor psensor
  chromium
  mkfifo mktemp diff timeout locale taskset flock
)
absent=()
for c in "${commands[@]}"; do
  command -v "$c" >/dev/null 2>&1 || absent+=("$c")
done
if [ ${#absent[@]} -gt 0 ]; then
  echo "setup: commands still missing after installing the packages: ${absent[*]}" >&2
  exit 1
fi
bash "$(dirname "$0")/setup-powershell.sh"
