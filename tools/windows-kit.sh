#!/usr/bin/env bash
# Builds the kit for the Windows cross build, once, and keeps it: Qt 6.4.2 for MinGW-w64 from
# Debian's own qt6-base source, Qt Serial Port 6.4.2, libxlsxwriter (as xlsxwriter.dll, which the
# program loads beside the exe) and pugixml. A complete kit is reused as it is.
#
# Usage: tools/windows-kit.sh
#   TAVREL_WIN_KIT   the kit folder (default ~/.cache/tavrel-win-kit)
#   TAVREL_WIN_WORK  sources and build trees (default: the kit folder with .work added); can be
#                    removed once the kit is complete
#   TAVREL_WIN_JOBS  parallel compile jobs (default: the number of cores)
#   TAVREL_QTSERIALPORT_TARBALL  the Qt Serial Port 6.4.2 release source, which Debian's mirror
#                    here does not serve (default ../shared/win64/ beside the project)
# The Qt build takes about an hour on two cores. It runs at the lowest CPU and I/O priority, and
# a run that was broken off picks up where it stopped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

kit_recipe="tavrel-win-kit 1: qtbase 6.4.2, qtserialport 6.4.2, libxlsxwriter 1.1.4, pugixml 1.13"
kit=${TAVREL_WIN_KIT:-$HOME/.cache/tavrel-win-kit}
work=${TAVREL_WIN_WORK:-$kit.work}
jobs=${TAVREL_WIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
stamp=$kit/tavrel-kit.stamp
serialport_tarball=${TAVREL_QTSERIALPORT_TARBALL:-$here/../../shared/win64/qtserialport-6.4.2.tar.gz}
mingw=/usr/x86_64-w64-mingw32

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$kit_recipe" ]; then
  echo "Windows kit: $kit"
  exit 0
fi

# --- Debian packages ---------------------------------------------------------------------------

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev perl xz-utils
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "tools/windows-kit.sh: missing packages: ${missing[*]}; run as root to install them" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A long build should not slow down whoever else is working on the machine.
renice -n 19 -p $$ >/dev/null 2>&1 || true
ionice -c3 -p $$ >/dev/null 2>&1 || true

mkdir -p "$kit" "$work/src" "$work/logs"
export TAVREL_WIN_KIT=$kit

# Runs one step with its output in a log of its own; on failure shows the end of that log.
step() {
  local name=$1
  shift
  echo "  $name"
  if ! "$@" >"$work/logs/$name.log" 2>&1; then
    tail -n 40 "$work/logs/$name.log" >&2
    echo "tools/windows-kit.sh: $name failed; full log: $work/logs/$name.log" >&2
    exit 1
  fi
}

echo "Building the Windows kit in $kit (logs in $work/logs)"

# --- Debian sources ----------------------------------------------------------------------------

# apt-get source needs a deb-src line for the suites the binaries come from. It gets a file of its
# own, made from the Debian entries already configured (deb822 or one-line style).
add_source_lines() {
  local list=/etc/apt/sources.list.d/tavrel-src.sources
  if [ -f "$list" ] || apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "tools/windows-kit.sh: no deb-src line for qt6-base; run as root to add one" >&2
    return 1
  fi
  local tmp
  tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Keep the stanzas that serve Debian itself; third-party repositories rarely carry sources.
    awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*\/debian(-security)?\/?([ \n]|$)/' "$f" |
      sed -e 's/^Types:.*/Types: deb-src/' >>"$tmp"
  done
  local one_line=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    while read -r line; do
      one_line+=("$line")
    done < <(grep -E '^deb +(\[[^]]*\] +)?[a-z]+://[^ ]*/debian(-security)?/? ' "$f" | sed 's/^deb /deb-src /')
  done
  if [ ${#one_line[@]} -gt 0 ]; then
    list=/etc/apt/sources.list.d/tavrel-src.list
    printf '%s\n' "${one_line[@]}" >"$list"
  fi
  if [ -s "$tmp" ]; then
    install -m 644 "$tmp" /etc/apt/sources.list.d/tavrel-src.sources
  fi
  rm -f "$tmp"
  apt-get update -qq
}

# Fetches and unpacks a Debian source package into $work/src, once. Prefers the version that
# matches the installed binaries, so the host Qt tools and the cross-built Qt agree.
fetch_source() {
  local package=$1 dir=$2 version=${3:-}
  [ -d "$work/src/$dir" ] && return 0
  (
    cd "$work/src"
    if [ -z "$version" ] || ! apt-get source -qq "$package=$version"; then
      apt-get source -qq "$package"
    fi
  )
  [ -d "$work/src/$dir" ]
}

step sources add_source_lines
host_qt=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
step qtbase-source fetch_source qt6-base "qt6-base-6.4.2+dfsg" "$host_qt"
step libxlsxwriter-source fetch_source libxlsxwriter libxlsxwriter-1.1.4
step pugixml-source fetch_source pugixml pugixml-1.13

# Qt keeps the path of the toolchain file in its own; a copy inside the kit keeps the kit
# independent of where the project is checked out.
install -m 644 "$here/windows/mingw-w64-x86_64.cmake" "$kit/mingw-w64-x86_64.cmake"
toolchain=$kit/mingw-w64-x86_64.cmake

# --- Qt ----------------------------------------------------------------------------------------

# Two of the switches are needed, not just lean: Debian's source leaves out the pen-tablet header
# the Windows platform plugin includes with tabletevent, and that plugin does not build with
# OpenGL off unless dynamic GL is off too. TLS goes through Windows itself (Schannel), so no
# OpenSSL DLLs ship. Qt's own zlib keeps zlib1.dll out of the program folder.
qt_options=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DCMAKE_INSTALL_PREFIX="$kit"
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_opengl_dynamic=OFF
  -DFEATURE_dynamicgl=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_openssl=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_schannel=ON
  -DFEATURE_system_zlib=OFF
)

qtbase_src=$work/src/qt6-base-6.4.2+dfsg
qtbase_build=$work/build/qtbase
if [ ! -f "$work/qtbase.done" ]; then
  if [ ! -f "$qtbase_build/build.ninja" ]; then
    step qtbase-configure cmake -S "$qtbase_src" -B "$qtbase_build" "${qt_options[@]}"
  fi
  step qtbase-build cmake --build "$qtbase_build" -j "$jobs"
  step qtbase-install cmake --install "$qtbase_build"
  touch "$work/qtbase.done"
fi

# --- Qt Serial Port ----------------------------------------------------------------------------

if [ ! -f "$work/qtserialport.done" ]; then
  if [ ! -f "$serialport_tarball" ]; then
    echo "tools/windows-kit.sh: $serialport_tarball is missing (Debian's mirror here does not serve" \
      "the qt6-serialport source)" >&2
    exit 1
  fi
  rm -rf "$work/src/qtserialport-6.4.2" "$work/build/qtserialport"
  tar -xzf "$serialport_tarball" -C "$work/src"
  step qtserialport-configure "$kit/bin/qt-cmake" -S "$work/src/qtserialport-6.4.2" \
    -B "$work/build/qtserialport" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  step qtserialport-build cmake --build "$work/build/qtserialport" -j "$jobs"
  step qtserialport-install cmake --install "$work/build/qtserialport"
  touch "$work/qtserialport.done"
fi

# --- libxlsxwriter -----------------------------------------------------------------------------

# A DLL named xlsxwriter.dll (no "lib" prefix), with zlib linked in so it needs no zlib1.dll.
if [ ! -f "$work/libxlsxwriter.done" ]; then
  xlsx_src=$work/src/libxlsxwriter-1.1.4
  if ! grep -q 'PREFIX ""' "$xlsx_src/CMakeLists.txt"; then
    printf '\nset_target_properties(xlsxwriter PROPERTIES PREFIX "")\n' >>"$xlsx_src/CMakeLists.txt"
  fi
  rm -rf "$work/build/libxlsxwriter"
  step libxlsxwriter-configure cmake -S "$xlsx_src" -B "$work/build/libxlsxwriter" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$kit" -DBUILD_SHARED_LIBS=ON \
    -DZLIB_INCLUDE_DIR="$mingw/include" -DZLIB_LIBRARY="$mingw/lib/libz.a"
  step libxlsxwriter-build cmake --build "$work/build/libxlsxwriter" -j "$jobs"
  step libxlsxwriter-install cmake --install "$work/build/libxlsxwriter"
  touch "$work/libxlsxwriter.done"
fi

# --- pugixml -----------------------------------------------------------------------------------

# Static: one library fewer to ship.
if [ ! -f "$work/pugixml.done" ]; then
  rm -rf "$work/build/pugixml"
  step pugixml-configure cmake -S "$work/src/pugixml-1.13" -B "$work/build/pugixml" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$kit" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
  step pugixml-build cmake --build "$work/build/pugixml" -j "$jobs"
  step pugixml-install cmake --install "$work/build/pugixml"
  touch "$work/pugixml.done"
fi

# --- done --------------------------------------------------------------------------------------

for f in bin/Qt6Core.dll bin/Qt6Widgets.dll bin/Qt6Network.dll bin/Qt6SerialPort.dll \
  plugins/platforms/qwindows.dll bin/xlsxwriter.dll lib/libpugixml.a bin/qt-cmake; do
  if [ ! -e "$kit/$f" ]; then
    echo "tools/windows-kit.sh: the kit has no $f" >&2
    exit 1
  fi
done
echo "$kit_recipe" >"$stamp"
echo "Windows kit: $kit"
