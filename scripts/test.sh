#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project and runs every test. Usage: scripts/test.sh [build-dir] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
# The build tools and GoogleTest, installed when missing.
"$root/scripts/install-deps.sh" build tests
# Every core, unless CMAKE_BUILD_PARALLEL_LEVEL (and CTEST_PARALLEL_LEVEL
# for the tests) say otherwise, as on a machine shared with others.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${CTEST_PARALLEL_LEVEL:-$jobs}"
