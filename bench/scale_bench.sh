#!/usr/bin/env bash
# Scale benchmark of both programs on generated département-like data
# (bench/make_scale_data.py): for each size, TarvoPairing on the before/after
# parcel shapefiles, then TarvoMover on its polygon output, the sheets and the
# layer to transform. Prints wall and CPU time, parcel pairs per second, moved
# vertices per second and peak memory (maximum resident size of the child).
# The pairing runs with the after file in reverse order, then in a shuffled
# order (the row "shuffled"), whose outputs must be the same bytes; then both
# again with "--compat o" (rows "compat" and "compat-sh": vectors and polygons
# only, without the checks, as earlier versions wrote them).
# The mover runs on one thread (mover-1t), on every core (mover), and in as
# many parts as cores with scripts/mover-parts.sh (row "parts": GNU parallel, then
# TarvoMover --fusion; peak memory is the largest part's); the three give the
# same bytes (the check layer included).
#
# The direct algorithm (every parcel pair per feature, every field pair and a
# fresh triangulation per point) is too slow for the whole layer at large
# sizes: it is timed on a sample (evenly spaced runs of consecutive features,
# spread over the whole area), beside the indexed run on the same sample, and both outputs
# are compared byte for byte.
#
# Usage: bench/scale_bench.sh BUILD_DIR [SIZES...]   (default sizes: 10000 100000)
#        SAMPLE=3000 sets the number of features of the direct sample;
#        ROUNDS=3 keeps the fastest of three runs of each program (the speed
#        of a shared machine varies from minute to minute).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scale_bench.sh BUILD_DIR [SIZES...]}
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 100000)
sample=${SAMPLE:-3000}
rounds=${ROUNDS:-1}
pairing=$build/pairing/TarvoPairing
mover=$build/mover/TarvoMover
runner=$build/bench/bench_mover_run
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-scale.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command ROUNDS times under /usr/bin/time; sets wall and cpu (user +
# system) of the fastest round, rss_kib the largest peak of all.
timed() {
  local log=$work/time.txt round w u s m c
  cpu='' rss_kib=0
  for ((round = 0; round < rounds; ++round)); do
    /usr/bin/time -f "%e %U %S %M" -o "$log" "$@" < /dev/null > /dev/null
    read -r w u s m < "$log"
    c=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
    if [ -z "$cpu" ] || awk -v a="$c" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then
      cpu=$c wall=$w
    fi
    if [ "$m" -gt "$rss_kib" ]; then rss_kib=$m; fi
  done
}

# Evenly spaced runs of features of a MIF/MID layer written by the generator;
# prints the number of vertices of the sample.
sample_layer() {
  python3 - "$1" "$2" "$3" <<'EOF'
import sys
src, dst, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
lines = open(src + '.mif', 'rb').read().decode().split('\r\n')
rows = open(src + '.mid', 'rb').read().decode().split('\r\n')[:-1]
head = lines.index('Data') + 2
records, i = [], head
while i < len(lines) and lines[i]:
    kind = lines[i].split()[0]
    if kind == 'Region':
        n = int(lines[i + 1]); rec = lines[i:i + 2 + n]; verts = n
    elif kind == 'Pline':
        n = int(lines[i].split()[1]); rec = lines[i:i + 1 + n]; verts = n
    else:
        rec = lines[i:i + 1]; verts = 1
    records.append((rec, verts))
    i += len(rec)
# Runs of 30 consecutive features (buildings, street lines and points of ten
# parcels), evenly spaced over the layer.
run = 30
stride = max(run, len(records) * run // max(count, 1))
keep = [k for start in range(0, len(records), stride) for k in range(start, min(start + run, len(records)))][:count]
out = lines[:head] + [l for k in keep for l in records[k][0]]
open(dst + '.mif', 'wb').write(('\r\n'.join(out) + '\r\n').encode())
open(dst + '.mid', 'wb').write(('\r\n'.join(rows[k] for k in keep) + '\r\n').encode())
print(sum(records[k][1] for k in keep))
EOF
}

# One timed pairing run and its row: name, after file, output folder, options.
pairing_row() {
  local name=$1 after=$2 out=$3
  shift 3
  timed "$pairing" --i "$d/parcelles_avant.shp" --o "$after" --r "$out/parcelles" \
    --a IDU --b IDU --w o --proj L93 "$@"
  printf '%-8s %-9s %8s %9s %12.0f %14s %10.1f\n' "$parcels" "$name" "$wall" "$cpu" \
    "$(awk -v n="$parcels" -v t="$wall" 'BEGIN { print n / t }')" - \
    "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
}

printf '%-8s %-8s %9s %9s %12s %14s %10s\n' size program wall_s cpu_s pairs_per_s vertices_per_s peak_MiB
for n in "${sizes[@]}"; do
  d=$work/$n
  mkdir -p "$d/out" "$d/direct" "$d/indexed"
  info=$(python3 "$root/bench/make_scale_data.py" "$d" "$n")
  parcels=$(sed 's/.*parcels=\([0-9]*\).*/\1/' <<< "$info")
  vertices=$(sed 's/.*vertices=\([0-9]*\).*/\1/' <<< "$info")

  pairing_row pairing "$d/parcelles_apres.shp" "$d/out"

  # The after file in another order, as real files are: same results.
  mkdir -p "$d/shuffled/out" "$d/compat" "$d/shuffled/compat"
  python3 "$root/bench/make_scale_data.py" "$d/shuffled" "$n" shuffled > /dev/null
  pairing_row shuffled "$d/shuffled/parcelles_apres.shp" "$d/shuffled/out"
  pairing_row compat "$d/parcelles_apres.shp" "$d/compat" --compat o
  pairing_row compat-sh "$d/shuffled/parcelles_apres.shp" "$d/shuffled/compat" --compat o
  for run in out compat; do
    same=identical
    for f in parcelles_vec.mif parcelles_vec.mid parcelles_poly.mif parcelles_poly.mid; do
      cmp -s "$d/$run/$f" "$d/shuffled/$run/$f" || same=DIFFERENT
    done
    echo "         pairing outputs ($run) with the after file shuffled: $same"
  done
  rm -rf "$d/shuffled"

  # The mover on one thread, then on every core (the default), then in
  # parts run by GNU parallel on the cores and merged: the same bytes.
  mkdir -p "$d/one"
  timed "$mover" --p "$d/out/parcelles_poly.mif" --f "$d/feuilles.shp" --i "$d/objets.mif" \
    --o "$d/one" --proj L93 --threads 1
  printf '%-8s %-8s %9s %9s %12s %14.0f %10.1f\n' "$parcels" mover-1t "$wall" "$cpu" - \
    "$(awk -v n="$vertices" -v t="$wall" 'BEGIN { print n / t }')" \
    "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
  timed "$mover" --p "$d/out/parcelles_poly.mif" --f "$d/feuilles.shp" --i "$d/objets.mif" \
    --o "$d/out" --proj L93
  printf '%-8s %-8s %9s %9s %12s %14.0f %10.1f\n' "$parcels" mover "$wall" "$cpu" - \
    "$(awk -v n="$vertices" -v t="$wall" 'BEGIN { print n / t }')" \
    "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
  echo "         mover per vertex: $(awk -v n="$vertices" -v c="$cpu" 'BEGIN { printf "%.2f", c / n * 1e6 }') us CPU over $vertices vertices ($(nproc) threads)"
  slots=$(nproc)
  if command -v parallel > /dev/null; then
    timed "$root/scripts/mover-parts.sh" --mover "$mover" -n "$slots" -j "$slots" -- \
      --p "$d/out/parcelles_poly.mif" --f "$d/feuilles.shp" --i "$d/objets.mif" \
      --o "$d/parts" --proj L93
    printf '%-8s %-8s %9s %9s %12s %14.0f %10.1f\n' "$parcels" parts "$wall" "$cpu" - \
      "$(awk -v n="$vertices" -v t="$wall" 'BEGIN { print n / t }')" \
      "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
    same=identical
    for f in objets.mif objets.mid TavroMover_log.csv objets_controle.geojson; do
      cmp -s "$d/out/$f" "$d/one/$f" || same=DIFFERENT
      cmp -s "$d/out/$f" "$d/parts/$f" || same=DIFFERENT
    done
    echo "         mover outputs on 1 and $slots threads and in $slots parts with GNU parallel: $same"
  fi

  # The direct algorithm on a sample, beside the indexed one on the same sample.
  sampled=$(sample_layer "$d/objets" "$d/sample" "$sample")
  for mode in direct indexed; do
    timed "$runner" "$mode" --p "$d/out/parcelles_poly.mif" --f "$d/feuilles.shp" \
      --i "$d/sample.mif" --o "$d/$mode" --proj L93
    printf '%-8s %-8s %9s %9s %12s %14.0f %10.1f\n' "$parcels" "$mode" "$wall" "$cpu" - \
      "$(awk -v n="$sampled" -v t="$wall" 'BEGIN { print n / t }')" \
      "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
    eval "${mode}_cpu=$cpu"
  done
  same=identical
  for f in sample.mif sample.mid TavroMover_log.csv; do
    cmp -s "$d/direct/$f" "$d/indexed/$f" || same=DIFFERENT
  done
  echo "         sample of $sampled vertices: direct $(awk -v n="$sampled" -v c="$direct_cpu" 'BEGIN { printf "%.2f", c / n * 1e6 }') us CPU per vertex," \
    "indexed $(awk -v n="$sampled" -v c="$indexed_cpu" 'BEGIN { printf "%.2f", c / n * 1e6 }') us; outputs $same"
  rm -rf "$d"
done
