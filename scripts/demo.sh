#!/usr/bin/env bash
# Builds the two programs and runs them on the bundled sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target TarvoPairing TarvoMover
"$build/pairing/TarvoPairing" --h || true
