#!/usr/bin/env bash
# Pictures of the main window for review: the start state at the design size (1082 x 646) and
# at 1920 x 1080, the same in use with riders, scans and the log shown, and the check overview.
# Usage: tools/screenshot.sh [build folder]   (default: build-screenshot)
# The PNGs land in <build folder>/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-screenshot}
cmake -S . -B "$dir" -G Ninja -DTAVREL_BENCH=OFF >/dev/null
cmake --build "$dir" -j 2 --target tavrel_screenshot
out="$dir/screenshots"
mkdir -p "$out"

if command -v xvfb-run >/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$dir/tests/app/tavrel_screenshot" "$out"
else
  QT_QPA_PLATFORM=offscreen "$dir/tests/app/tavrel_screenshot" "$out"
fi
