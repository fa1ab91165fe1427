#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Quick start: builds both programs and runs them on the sample of examples/.
#   1. TarvoPairing pairs the "before" and "after" parcels (link attribute IDU)
#      and writes the deformation vectors and the paired parcel polygons;
#   2. TarvoMover moves buildings, a road, a fence, a line and wells along that
#      deformation, within the sheet of examples/feuilles.mif.
# Usage: scripts/demo.sh [output-folder]   (default: examples/output)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-demo
out=${1:-$root/examples/output}
sample=$root/examples

# A compiler, CMake and pugixml, installed when missing.
"$root/scripts/install-deps.sh" build

# A build of its own, without the tests, so that only a compiler, CMake and
# pugixml are needed.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DXGEO_BUILD_TESTS=OFF \
  -DXGEO_BENCH=OFF > /dev/null
# Every core, unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise (a machine
# shared with others).
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$build" -j "$jobs" --target TarvoPairing TarvoMover > /dev/null

mkdir -p "$out"
echo "== TarvoPairing"
"$build/pairing/TarvoPairing" --i "$sample/parcelles_avant.mif" --o "$sample/parcelles_apres.mif" \
  --r "$out/parcelles" --a IDU --b IDU --w o --proj L93 < /dev/null
echo
echo "== TarvoMover"
"$build/mover/TarvoMover" --p "$out/parcelles_poly.mif" --f "$sample/feuilles.mif" \
  --i "$sample/objets.mif" --o "$out" --proj L93 < /dev/null
echo
echo "Resultats dans $out :"
echo "  parcelles_vec.mif/.mid    vecteurs de deformation (TarvoPairing)"
echo "  parcelles_poly.mif/.mid   parcelles appariees, avant puis apres (TarvoPairing)"
echo "  parcelles.log             journal de l'appariement"
echo "  objets.mif/.mid           les objets deplaces (TarvoMover)"
echo "  TavroMover_log.csv        journal du deplacement"
echo "  *_controle.geojson        couches de controle (vecteurs, parcelles, objets deplaces)"
echo "  *_deformation.svg         images de la deformation, a ouvrir dans un navigateur"
echo "  parcelles_tinshift.json   la deformation pour PROJ (ogr2ogr -ct, gdalwarp -ct)"
echo "  parcelles.points/_gcp.txt ses points pour le georeferenceur de QGIS et pour GDAL"
echo "Programmes : $build/pairing/TarvoPairing et $build/mover/TarvoMover"
