#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole chain on a real commune under a known smooth re-survey
# deformation (bench/make_chain_data.py): the parcels paired, the sheets
# (cut from the commune's outline by a 1 km grid) paired by TarvoPairing
# itself, then a layer reaching the sheet edges moved by TarvoMover. Prints,
# for the run with the checks and for the run without a sheet file, the RMS
# and the largest distance from the truth in metres over every vertex inside
# the sheets and over the margin alone (inside the sheets, outside the
# parcels' hull); then the same with --compat o. Without a sheet file the
# mover's sheet is the parcels' hull widened by 100 m: that run is measured
# over the vertices within it.
#
# Usage: bench/chain_bench.sh BUILD_DIR [PARCELS.shp [LINK [SHEET_M [SEED [GRID]]]]]
#        (default: the Epinay-sur-Orge parcels of tests/data/real, link id,
#        sheets of 1000 m, seed 7; other sheet sizes and seeds put the sheet
#        corners elsewhere on the deformation's waves. GRID: contour, the
#        grid cut by the commune's outline (the default), or emprise, the
#        whole grid over the parcels' bounding box, whose sheets reach
#        hundreds of metres beyond the outermost parcels)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: chain_bench.sh BUILD_DIR [PARCELS.shp [LINK [SHEET_M [SEED [GRID]]]]]}" && pwd)
parcels=$(realpath "${2:-$root/tests/data/real/etalab-cadastre-91216-2022/parcelles_91216_l93.shp}")
link=${3:-id}
sheet=${4:-1000}
seed=${5:-7}
grid=${6:-contour}
pairing=$build/pairing/TarvoPairing
mover=$build/mover/TarvoMover
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-chain.XXXXXX")
trap 'rm -rf "$work"' EXIT
layer=$(basename "$parcels" .shp)

cd "$work"
ogr2ogr -f GeoJSON avant.json "$parcels"
ogr2ogr -f GeoJSON contour.json -dialect SQLite \
  -sql "SELECT ST_Simplify(ST_Buffer(ST_Union(ST_Buffer(geometry, 5)), 35), 2) AS geometry FROM \"$layer\"" \
  "$parcels"
outline=(--outline contour.json)
case $grid in
  contour) ;;
  emprise) outline=() ;;
  *) echo "chain_bench.sh : grille inconnue $grid (contour ou emprise)" >&2; exit 2 ;;
esac
python3 "$root/bench/make_chain_data.py" avant.json . "${outline[@]}" --sheet "$sheet" \
  --seed "$seed" --link "$link"
for f in parcelles_apres feuilles_avant feuilles_apres; do
  ogr2ogr -f "ESRI Shapefile" -a_srs EPSG:2154 "$f.shp" "$f.json"
done
ogr2ogr -f "MapInfo File" -a_srs EPSG:2154 objets.mif objets.json -nlt GEOMETRY

run() {  # label, extra options
  local label=$1
  shift
  local out=$work/$label
  mkdir -p "$out"
  "$pairing" --i "$parcels" --o parcelles_apres.shp --r "$out/parc" --a "$link" --b id --w o "$@" \
    < /dev/null > "$out/parc.txt" 2>&1 || echo "$label : appariement des parcelles en echec ($(tail -1 "$out/parc.txt"))"
  "$pairing" --i feuilles_avant.shp --o feuilles_apres.shp --r "$out/feuil" --a id --b id --w o "$@" \
    < /dev/null > "$out/feuil.txt" 2>&1 || echo "$label : appariement des feuilles en echec ($(tail -1 "$out/feuil.txt"))"
  for sheets in avec sans; do
    local f=()
    [ $sheets = avec ] && f=(--f "$out/feuil_poly.mif")
    [ $sheets = sans ] && [ "$*" = "--compat o" ] && continue
    if "$mover" --p "$out/parc_poly.mif" "${f[@]}" --i objets.mif --o "$out/$sheets" "$@" \
      < /dev/null > "$out/$sheets.txt" 2>&1; then :; else
      echo "$label, feuilles $sheets : deplacement en echec ($(tail -1 "$out/$sheets.txt"))"
      continue
    fi
    ogr2ogr -f GeoJSON "$out/$sheets.json" "$out/$sheets/objets.mif"
    local within=()
    [ $sheets = sans ] && within=(--enveloppe 100)
    python3 "$root/bench/chain_eval.py" "$out/$sheets.json" objets.json verite.json avant.json \
      feuilles_avant.json "$label, $grid, feuilles $sheets :" "${within[@]}"
  done
}
run controles
run compat --compat o
