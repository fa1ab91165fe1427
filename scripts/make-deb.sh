#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package tarvo_<version>_<arch>.deb with CPack: the two
# programs, their manual pages, the xgeo library with its headers and CMake
# package, the sample in /usr/share/doc/tarvo/examples and the QGIS plugin in
# /usr/share/qgis/python/plugins/tarvo; dependencies from dpkg-shlibdeps.
# Usage: scripts/make-deb.sh [--from-build BUILD] [OUTPUT_DIR]
#   default: a Release build for /usr in build-deb/, the package in build-deb/
#   --from-build BUILD: packages an existing build tree instead (the test does)
# Needs the build group of scripts/install-deps.sh, lrelease
# (qttools5-dev-tools) for the plugin's English translation and pandoc for
# the manual pages (both in the oracles group).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=""
if [ "${1:-}" = "--from-build" ]; then
  build=$(cd "$2" && pwd)
  shift 2
fi
output=${1:-${build:-$root/build-deb}}
mkdir -p "$output"
output=$(cd "$output" && pwd)

for tool in lrelease pandoc; do
  if ! command -v $tool > /dev/null 2>&1; then
    echo "$tool manquant (traductions de l'extension QGIS, pages de manuel) : scripts/install-deps.sh oracles" >&2
    exit 1
  fi
done
if [ -z "$build" ]; then
  build=$root/build-deb
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DXGEO_BUILD_TESTS=OFF -DXGEO_BENCH=OFF > /dev/null
  cmake --build "$build" -j "$(nproc)"
else
  cmake --build "$build" > /dev/null
fi
# Files go in owned by root whoever builds.
(cd "$build" && cpack -G DEB -B "$output/cpack" > "$output/cpack.log") || {
  cat "$output/cpack.log" >&2
  exit 1
}
deb=$(ls "$output"/cpack/tarvo_*.deb)
mv "$deb" "$output/"
rm -rf "$output/cpack"
echo "Paquet Debian : $output/$(basename "$deb")"
