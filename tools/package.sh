#!/usr/bin/env bash
# Builds the Debian package of Tavrel from a Release build: tavrel_<version>_<arch>.deb, with
# its library dependencies worked out by dpkg-shlibdeps.
# Usage: tools/package.sh [build folder]   (default: build-package; the .deb lands there)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

dir=${1:-build-package}
# Only the program is packed, so only the program is built (cpack's own install step would
# otherwise build every test first).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target tavrel
(cd "$dir" && cpack -G DEB)
ls "$dir"/tavrel_*.deb
