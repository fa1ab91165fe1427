#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each reader's libFuzzer target for the given number of seconds, one
# after the other, at low priority.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [harness ...]
# BUILD_DIR is configured with CXX=clang++ -DXGEO_FUZZ=ON -DXGEO_SANITIZE=ON.
# New corpus units go to BUILD_DIR/fuzz-work/<harness>; crashes to
# BUILD_DIR/fuzz-artifacts/<harness>/ (copy each one into fuzz/crashes/<harness>/
# once fixed, so that CTest replays it).
set -euo pipefail
build=${1:?build dir}
seconds=${2:?seconds}
shift 2
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(dbase shapefile mifmid xml)
src=$(cd "$(dirname "$0")" && pwd)
for h in "${harnesses[@]}"; do
  cmake --build "$build" --target "fuzz_$h"
  mkdir -p "$build/fuzz-work/$h" "$build/fuzz-artifacts/$h"
  extra=()
  [ -d "$build/realseeds/$h" ] && extra+=("$build/realseeds/$h")
  nice -n 19 "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$h/" -rss_limit_mb=2048 -timeout=10 \
    "$build/fuzz-work/$h" "$src/corpus/$h" "$src/crashes/$h" "${extra[@]}" \
    > "$build/fuzz-$h.log" 2>&1 || echo "fuzz_$h stopped: see $build/fuzz-$h.log"
  tail -n 20 "$build/fuzz-$h.log"
done
