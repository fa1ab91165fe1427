#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Moves a layer with a deformation that TarvoPairing cut into tiles (a
# triangulation too large for PROJ, which reads files of 10 MB at most):
# each feature goes with the tile whose square holds its centroid, through
# ogr2ogr -ct, every field kept.
#
# Usage: scripts/apply-tinshift-tiles.sh RESULT_tinshift_tuiles.geojson INPUT OUTPUT [ogr2ogr options...]
#   OUTPUT is created (its format from its extension, GeoPackage for .gpkg).
set -euo pipefail
index=${1:?usage: apply-tinshift-tiles.sh INDEX INPUT OUTPUT [ogr2ogr options...]}
input=${2:?usage: apply-tinshift-tiles.sh INDEX INPUT OUTPUT [ogr2ogr options...]}
output=${3:?usage: apply-tinshift-tiles.sh INDEX INPUT OUTPUT [ogr2ogr options...]}
shift 3
folder=$(cd "$(dirname "$index")" && pwd)

if [ -e "$output" ]; then
  echo "$output existe deja : choisissez un autre nom de sortie" >&2
  exit 1
fi

# The input's first layer and its geometry column, as the SQLite dialect names them.
layer=$(ogrinfo -ro -q "$input" | sed -n 's/^1: \([^ ]*\).*/\1/p' | head -n 1)
[ -n "$layer" ] || { echo "Aucune couche dans $input" >&2; exit 1; }
column=$(ogrinfo -ro -so "$input" "$layer" | sed -n 's/^Geometry Column = //p' | head -n 1)
column=${column:-GEOMETRY}

# One line per tile: file xmin ymin xmax ymax.
tiles=$(ogrinfo -ro -al -q "$index" | awk '
  /fichier \(String\) = / { file = $NF }
  /POLYGON/ { gsub(/[A-Z()]/, ""); n = split($0, c, /[ ,]+/); xmin = ymin = 1e300; xmax = ymax = -1e300
              for (i = 1; i + 1 <= n; i += 2) { if (c[i] == "") { i--; continue }
                x = c[i] + 0; y = c[i + 1] + 0
                if (x < xmin) xmin = x; if (x > xmax) xmax = x; if (y < ymin) ymin = y; if (y > ymax) ymax = y }
              printf "%s %.3f %.3f %.3f %.3f\n", file, xmin, ymin, xmax, ymax }')
[ -n "$tiles" ] || { echo "Aucune tuile dans $index" >&2; exit 1; }
read -r gxmin gymin gxmax gymax <<< "$(echo "$tiles" | awk '
  NR == 1 { a = $2; b = $3; c = $4; d = $5 }
  { if ($2 < a) a = $2; if ($3 < b) b = $3; if ($4 > c) c = $4; if ($5 > d) d = $5 }
  END { print a, b, c, d }')"

first=1
while read -r file xmin ymin xmax ymax; do
  # Squares share their sides: a centroid on one goes to the square on its
  # upper right; the outer sides reach as far as the layer does.
  x="ST_X(ST_Centroid(\"$column\"))"
  y="ST_Y(ST_Centroid(\"$column\"))"
  where="1"
  [ "$xmin" = "$gxmin" ] || where="$where AND $x >= $xmin"
  [ "$xmax" = "$gxmax" ] || where="$where AND $x < $xmax"
  [ "$ymin" = "$gymin" ] || where="$where AND $y >= $ymin"
  [ "$ymax" = "$gymax" ] || where="$where AND $y < $ymax"
  mode=()
  [ $first -eq 1 ] || mode=(-append)
  ogr2ogr "${mode[@]}" "$output" "$input" -nln "$layer" -dialect SQLite \
    -sql "SELECT * FROM \"$layer\" WHERE $where" \
    -ct "+proj=tinshift +file=$folder/$file" "$@"
  first=0
done <<< "$tiles"
