#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; each prints "name: ratio (target <= X)".
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] && "$b"
done
