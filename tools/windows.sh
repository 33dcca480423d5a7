#!/usr/bin/env bash
# Builds Tavrel for 64-bit Windows on Linux, with Debian's MinGW-w64 and the kit of
# tools/windows-kit.sh (built once, then reused), and packs it:
#   dist/Tavrel-<version>-win64/         the program folder: tavrel.exe, the DLLs it needs, Qt's
#                                        plugins and Dutch translation
#   dist/Tavrel-<version>-win64.zip      the same folder, for use without installing
#   dist/Tavrel-<version>-setup.exe      the installer (tools/windows/tavrel.nsi)
# Usage: tools/windows.sh
#   TAVREL_WIN_KIT     the kit folder (default ~/.cache/tavrel-win-kit)
#   TAVREL_WIN_BUILD   the build folder (default build-win64)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/deps.sh windows
tools/windows-kit.sh
kit=${TAVREL_WIN_KIT:-$HOME/.cache/tavrel-win-kit}
build=${TAVREL_WIN_BUILD:-build-win64}
# Release, optimised across files.
source tools/windows/build-env.sh
windows_configure "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j 2 --target tavrel

version=$(sed -n 's/^#define TAVREL_VERSION "\(.*\)"$/\1/p' "$build/generated/TavrelVersion.h")
name=Tavrel-$version-win64
dist=dist/$name
rm -rf "$dist" "dist/$name.zip" "dist/Tavrel-$version-setup.exe"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/tls" "$dist/translations"

# Qt puts the programs of a Windows build together at the top of the build folder.
x86_64-w64-mingw32-strip -o "$dist/tavrel.exe" "$build/tavrel.exe"
cp "$kit/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$kit/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
cp "$kit/plugins/tls/qschannelbackend.dll" "$dist/tls/"
# Loaded on the first export, so no import table names it.
cp "$kit/bin/xlsxwriter.dll" "$dist/"
cp /usr/share/qt6/translations/qtbase_nl.qm "$dist/translations/"

# The DLLs the program files import, and the DLLs those import, taken from the kit and from
# MinGW's runtime. A DLL found in neither must be part of Windows: one that Wine, which copies
# Windows's own DLLs, has too, or one of Windows's API sets (api-ms-win-*).
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
search=("$kit/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib)
wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
queue=("$dist/tavrel.exe" "$dist/xlsxwriter.dll" "$dist"/platforms/*.dll "$dist"/styles/*.dll
  "$dist"/tls/*.dll)
system=()
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    lower=${dll,,}
    if [ -n "$(find "$dist" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      continue
    fi
    found=""
    for dir in "${search[@]}"; do
      found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)
      [ -n "$found" ] && break
    done
    if [ -n "$found" ]; then
      cp "$found" "$dist/"
      queue+=("$dist/$(basename "$found")")
    elif [ -e "$wine_dlls/$lower" ] || [[ $lower == api-ms-win-* || $lower == ext-ms-win-* ]]; then
      [[ " ${system[*]} " == *" $lower "* ]] || system+=("$lower")
    else
      echo "tools/windows.sh: $(basename "$file") needs $dll, which is neither in the kit nor part of Windows" >&2
      exit 1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
echo "From Windows itself: ${system[*]}"
# Debian's MinGW runtime comes with its symbols; the program needs none of them.
find "$dist" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

(cd dist && zip -q -r -X "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSOURCE="$root/$dist" -DICON="$root/resources/icons/tavrel.ico" \
  -DOUTFILE="$root/dist/Tavrel-$version-setup.exe" tools/windows/tavrel.nsi
echo "Windows program: $dist"
(cd dist && ls -l "$name.zip" "Tavrel-$version-setup.exe")
