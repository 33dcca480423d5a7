#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tavrel needs.
# Quiet, and does nothing when everything is already there.
# Usage: tools/deps.sh            the Linux build and its tests
#        tools/deps.sh windows    also the Windows cross build, its installer and the Wine tests
#                                 (tools/windows.sh, tools/windows-test.sh; the Windows kit's own
#                                 packages are installed by tools/windows-kit.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n
  libqt6network6 openssl libpugixml-dev rapidjson-dev libxlsxwriter-dev libbenchmark-dev
  libsqlite3-dev
  xvfb xauth x11-apps imagemagick python3 python3-openpyxl
  fonts-open-sans fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file
)
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis zip ccache
    wine wine64 x11-utils xdotool
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/deps.sh: missing packages: ${missing[*]}; run as root to install them" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
