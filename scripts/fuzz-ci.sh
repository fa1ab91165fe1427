#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every reader's libFuzzer target once for a bounded time on a copy of
# its seed corpus and past crashes, and fails on any finding (a crash, a
# sanitizer report, a timeout, a memory blow-up). Prints each target's
# executions.
#   scripts/fuzz-ci.sh [BUILD_DIR] [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-45}
harnesses=(dbase shapefile mifmid xml)
CXX=clang++ CC=clang cmake -S "$root" -B "$build" -DXGEO_FUZZ=ON -DXGEO_SANITIZE=ON \
  -DXGEO_BENCH=OFF -DXGEO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"
failed=0
for h in "${harnesses[@]}"; do
  work="$build/fuzz-ci/$h"
  artifacts="$build/fuzz-ci-artifacts/$h"
  rm -rf "$work" "$artifacts"
  mkdir -p "$work" "$artifacts"
  # The seeds are copied: new units stay in the build folder.
  cp -r "$root/fuzz/corpus/$h/." "$work/"
  log="$build/fuzz-ci-$h.log"
  status=0
  "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" -rss_limit_mb=2048 -timeout=10 \
    "$work" "$root/fuzz/crashes/$h" > "$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz_$h: ${execs:-?} executions in ${seconds} s, status $status"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    echo "fuzz_$h: finding, see $log and $artifacts" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
done
exit "$failed"
