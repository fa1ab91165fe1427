#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Accuracy of the move against a known deformation (bench/make_accuracy_data.py):
# for each size, TarvoPairing on the before/after parcels, then TarvoMover on
# buildings, lines and points with the checks on, and both programs again with
# --compat o (no checks, the earlier rules), and
# GDAL's thin-plate spline (ogr2ogr -tps) on 1,000 of the same _vec links,
# and PROJ's triangulation of the pairing (ogr2ogr -ct with res_tinshift.json),
# timed against the mover.
# Prints, per layer and method, the RMS and the largest error in metres over
# all vertices, and the pairing's damaged-parcel reports against the parcels
# the generator damaged.
#
# Then the rural and dense sets of bench/make_change_data.py, judged by
# bench/change_eval.py.
#
# Usage: bench/accuracy_bench.sh BUILD_DIR [SIZES...]   (default: 2000 5000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: accuracy_bench.sh BUILD_DIR [SIZES...]}
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000 5000)
pairing=$build/pairing/TarvoPairing
mover=$build/mover/TarvoMover
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-accuracy.XXXXXX")
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
  d=$work/$size
  echo "== $(python3 "$root/bench/make_accuracy_data.py" "$d" "$size")"
  mkdir -p "$d/paires" "$d/paires_compat" "$d/controles" "$d/compat" "$d/tps"
  "$pairing" --i "$d/parcelles_avant.mif" --o "$d/parcelles_apres.mif" --r "$d/paires/res" \
    --a IDU --b IDU --w o --proj L93 < /dev/null > "$d/paires/console.txt"
  "$pairing" --i "$d/parcelles_avant.mif" --o "$d/parcelles_apres.mif" \
    --r "$d/paires_compat/res" --a IDU --b IDU --w o --proj L93 --compat o \
    < /dev/null > "$d/paires_compat/console.txt"
  for layer in batiments lignes points; do
    start=$(date +%s.%N)
    "$mover" --p "$d/paires/res_poly.mif" --f "$d/feuilles.mif" --i "$d/$layer.mif" \
      --o "$d/controles" --proj L93 < /dev/null > /dev/null
    python3 -c "print($(date +%s.%N) - $start)" > "$d/temps_$layer.txt"
    "$mover" --p "$d/paires_compat/res_poly.mif" --f "$d/feuilles.mif" --i "$d/$layer.mif" \
      --o "$d/compat" --proj L93 --compat o < /dev/null > /dev/null
  done
  python3 "$root/bench/accuracy_eval.py" "$d"
done

# The changes of real vintages planted in a rural and a dense set
# (bench/make_change_data.py): per kind, the changed parcels the pairing
# names and the buildings near them (bench/change_eval.py); on five seeds,
# so that no threshold is judged on one generated set.
for seed in 33 34 35 36 37; do
  for kind in rural dense; do
    d=$work/$kind$seed
    echo "== graine $seed, $(python3 "$root/bench/make_change_data.py" "$d" "$kind" "$seed")"
    mkdir -p "$d/paires" "$d/controles"
    "$pairing" --i "$d/parcelles_avant.mif" --o "$d/parcelles_apres.mif" --r "$d/paires/res" \
      --a IDU --b IDU --w o --proj L93 < /dev/null > "$d/paires/console.txt"
    "$mover" --p "$d/paires/res_poly.mif" --f "$d/feuilles.mif" --i "$d/batiments.mif" \
      --o "$d/controles" --proj L93 < /dev/null > /dev/null
    python3 "$root/bench/change_eval.py" "$d"
  done
done

# The whole chain on two real communes, sheets paired by the pairing itself:
# sheets cut from the commune's outline, and the whole grid over its
# bounding box (margins of hundreds of metres beyond the outermost parcels).
epinay=$root/tests/data/real/etalab-cadastre-91216-2022/parcelles_91216_l93.shp
cornillon=$root/tests/data/real/dgfip-edigeo-luxiol-cornillon/parcelles_13029_0A01_l93.shp
for grid in contour emprise; do
  echo "== Epinay-sur-Orge, feuilles $grid"
  "$root/bench/chain_bench.sh" "$build" "$epinay" id 1000 7 "$grid"
  echo "== Cornillon-Confoux (feuille 0A01), feuilles $grid"
  "$root/bench/chain_bench.sh" "$build" "$cornillon" IDU 1000 11 "$grid"
done
