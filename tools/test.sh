#!/usr/bin/env bash
# Builds Tavrel and runs the whole test suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build (clang, which also builds the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
status=0

run_suite() {
  local dir=$1; shift
  echo "== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $dir: tests"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs") | tee "$dir/ctest.log" || true
  # ctest's own exit code is lost in the pipe; its summary line tells.
  if ! grep -q "100% tests passed" "$dir/ctest.log"; then
    status=1
  fi
}

run_suite build -DCMAKE_BUILD_TYPE=Debug
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVREL_SANITIZE=ON -DTAVREL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

echo "== summary"
grep -h "tests passed" build/ctest.log build-asan/ctest.log
exit $status
