#!/usr/bin/env bash
# Long fuzz runs, one target after the other: each fuzz target for 1,000,000 runs or 10
# minutes, whichever comes first, starting from its seeds in fuzz/corpus. Prints one line per
# target with its runs and result; a crashing input is kept in <build>/fuzz-long/. Not part
# of CI (the test suite runs each target for 20 seconds).
# Usage: tools/fuzz.sh [build folder] [target...]
#   (default: build-fuzz, configured here with clang; every target)
# FUZZ_RUNS and FUZZ_SECONDS change the two limits.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-fuzz}
runs=${FUZZ_RUNS:-1000000}
seconds=${FUZZ_SECONDS:-600}

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVREL_SANITIZE=ON \
    -DTAVREL_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi

# Every target that a fuzz/*.cmake file declares, so a new input format is picked up here.
mapfile -t targets < <(sed -n 's/^[[:space:]]*tavrel_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' \
  fuzz/*.cmake | sort -u)
if [ $# -gt 1 ]; then
  targets=("${@:2}")
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "tools/fuzz.sh: no fuzz targets in fuzz/*.cmake" >&2
  exit 1
fi
cmake --build "$dir" -j 2 --target "${targets[@]}" >/dev/null

out="$dir/fuzz-long"
mkdir -p "$out"
status=0
for t in "${targets[@]}"; do
  # New inputs go to the build's scratch corpus; the seeds in the source tree are only read.
  scratch="$dir/fuzz/corpus-$t"
  mkdir -p "$scratch" "$out/$t"
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  log="$out/$t.log"
  start=$(date +%s)
  rc=0
  QT_QPA_PLATFORM=offscreen "$dir/fuzz/$t" -runs="$runs" -max_total_time="$seconds" \
    -rss_limit_mb=512 -timeout=10 -print_final_stats=1 -artifact_prefix="$out/$t/" \
    "$scratch" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  elapsed=$(($(date +%s) - start))
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ -z "$done_runs" ]; then
    # A crash ends the run before the final statistics; the last status line has the count.
    done_runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  fi
  if [ "$rc" -eq 0 ]; then
    result=ok
  else
    status=1
    what=$(grep -o -m 1 -E 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer): [a-z-]+' "$log" || true)
    [ -z "$what" ] && what=$(grep -m 1 -E 'runtime error:' "$log" || echo "exit code $rc")
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    result="FAILED: ${what#ERROR: } ${input:+(input: $input)}"
  fi
  printf '%-20s %10s runs %5ss  %s\n' "$t" "${done_runs:-?}" "$elapsed" "$result"
done
exit $status
