#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The GDAL path against the native one on generated data
# (bench/make_scale_data.py): the pairing and the mover on shapefiles and
# MIF/MID written as MIF/MID, then on the same layers as GeoPackages written
# as GeoPackages. Prints wall time and peak memory of each run and the ratio
# of the GDAL path to the native one; then what ogr2ogr takes to write the
# pairing's vectors and polygons as GeoPackages, against what the GDAL path
# adds to the native run.
#
# Usage: bench/ogr_bench.sh BUILD_DIR [PARCELS]   (default 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: ogr_bench.sh BUILD_DIR [PARCELS]}
parcels=${2:-100000}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-ogr.XXXXXX")
trap 'rm -rf "$work"' EXIT
d=$work/data
python3 "$root/bench/make_scale_data.py" "$d" "$parcels" > /dev/null
for layer in parcelles_avant parcelles_apres feuilles; do
  ogr2ogr -f GPKG "$d/$layer.gpkg" "$d/$layer.shp" -a_srs EPSG:2154 -nln "$layer"
done
ogr2ogr -f GPKG "$d/objets.gpkg" "$d/objets.mif" -a_srs EPSG:2154 -nln objets
mkdir -p "$work/n" "$work/g"

# Runs a command under /usr/bin/time; sets wall and rss_kib.
timed() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" < /dev/null > /dev/null
  read -r wall rss_kib < "$work/time.txt"
}
pairing=$build/pairing/TarvoPairing
mover=$build/mover/TarvoMover
printf '%-8s %-28s %10s %10s\n' program path wall_s peak_MiB
row() { printf '%-8s %-28s %10s %10d\n' "$1" "$2" "$wall" $((rss_kib / 1024)); }

timed "$pairing" --i "$d/parcelles_avant.shp" --o "$d/parcelles_apres.shp" --r "$work/n/res" \
  --a IDU --b IDU --w o -q
row pairing "shapefile in, MIF out" && pn=$wall
timed "$pairing" --i "$d/parcelles_avant.gpkg" --o "$d/parcelles_apres.gpkg" --r "$work/g/res" \
  --a IDU --b IDU --w o -q
row pairing "GeoPackage in and out" && pg=$wall
timed "$mover" --p "$work/n/res_poly.mif" --f "$d/feuilles.shp" --i "$d/objets.mif" \
  --o "$work/n/out" -q
row mover "shapefile/MIF in, MIF out" && mn=$wall
timed "$mover" --p "$work/g/res_poly.gpkg" --f "$d/feuilles.gpkg" --i "$d/objets.gpkg" \
  --o "$work/g/out" -q
row mover "GeoPackage in and out" && mg=$wall
# GDAL's own writing of the same layers: ogr2ogr of the native run's
# vectors and polygons into GeoPackages, one after the other.
timed bash -c "ogr2ogr -f GPKG '$work/peer_vec.gpkg' '$work/n/res_vec.mif' &&
  ogr2ogr -f GPKG '$work/peer_poly.gpkg' '$work/n/res_poly.mif'"
row ogr2ogr "pairing's MIF to GeoPackage" && po=$wall
awk -v a="$pg" -v b="$pn" -v c="$mg" -v e="$mn" -v o="$po" \
  'BEGIN { printf "GDAL path / native: pairing %.2fx, mover %.2fx\n", a / b, c / e;
           printf "pairing: GDAL path - native %.2f s, ogr2ogr writing the same layers %.2f s\n",
                  a - b, o }'
