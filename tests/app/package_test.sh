#!/usr/bin/env bash
# Packs the built tree into its .deb, unpacks that into a temporary folder and starts the
# unpacked program, as an IT person's machine would get it.
# Usage: package_test.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  exit 1
fi
deb="$tmp/out/tavrel_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
  echo "no $deb; cpack made:"; ls "$tmp/out"
  exit 1
fi

# dpkg-shlibdeps found the Qt libraries the program links; the workbook library, loaded on the
# first export, is named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6serialport6 libc6 libxlsxwriter; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib"; exit 1; }
done

dpkg-deb -x "$deb" "$tmp/root"
program="$tmp/root/usr/bin/tavrel"
# --version and --help answer without a display.
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
out=$("$program" --version)
echo "$out"
[ "$out" = "Tavrel $version" ] || { echo "wrong version text"; exit 1; }
"$program" --help | grep -q -- "--port <naam>" || { echo "no Dutch help"; exit 1; }

# The installed desktop entry, metainfo and icons belong together.
desktop-file-validate "$tmp/root/usr/share/applications/nl.korvelin.Tavrel.desktop"
for size in 48 128 256; do
  [ -f "$tmp/root/usr/share/icons/hicolor/${size}x${size}/apps/nl.korvelin.Tavrel.png" ] ||
    { echo "no ${size}px icon"; exit 1; }
done
appstreamcli validate-tree --no-net "$tmp/root"
echo "package test passed"
