#!/usr/bin/env bash
# Builds Tavrel (Release) and starts it. Without a display it runs under Xvfb
# and saves a screenshot of the screen instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc 2>/dev/null || echo 2)" --target tavrel

app=build-release/app/tavrel
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi

shot=${TAVREL_SCREENSHOT:-$PWD/tavrel-screenshot.png}
echo "No display found: starting Tavrel under Xvfb."
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  "$1" & pid=$!
  sleep 4
  import -window root "$2"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$app" "$shot"
echo "Screenshot of the Tavrel window saved to $shot"
