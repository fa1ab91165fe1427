#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scale benchmark of both programs on generated département-like data
# (bench/make_scale_data.py), set beside GDAL doing the input and output
# work alone on the same files, measured back to back in one run.
#
# For each size, the layer to move comes in another order than the parcels
# (OBJECTS: shuffled, the default, or sorted by another key, or parcels) and
# the after parcel file is shuffled, as real files are. Each round runs, one
# after the other:
#   gdal-read  ogrinfo -al -q on both parcel layers (every feature read and
#              printed): what the pairing cannot go below;
#   pairing    TarvoPairing on every core, checks on, after file shuffled;
#   pair-2c    the same on two cores (taskset -c TWO_CORES, --threads 2);
#   compat     the same with --compat o (vectors and polygons only);
#   gdal-copy  ogr2ogr copying the layer to move to MIF/MID: the I/O floor of
#              the mover;
#   mover-Nt   TarvoMover on N threads for each N of THREADS (all: every core);
#   mover-2c   the mover on two cores (taskset -c TWO_CORES, --threads 2).
# Each row prints the median wall and CPU (user + system) time of ROUNDS
# rounds and the largest peak memory (maximum resident size, /usr/bin/time);
# then the ratios of the medians to GDAL's, the mover's speedup over one
# thread and its cost per vertex. The outputs of every thread count are
# compared byte for byte, and the pairing's with the after file in reverse
# order.
#
# Then, unless PARTS=0, the mover in as many parts as cores with
# scripts/mover-parts.sh (GNU parallel, then TarvoMover --fusion; peak memory
# is the largest part's), and unless DIRECT=0, the direct algorithm (every
# parcel pair per feature, every field pair and a fresh triangulation per
# point) on a sample (evenly spaced runs of consecutive features), beside the
# indexed run on the same sample; both must give the same bytes.
#
# Usage: bench/scale_bench.sh BUILD_DIR [SIZES...]   (default sizes: 10000 100000)
#        ROUNDS=3 (rounds per row, the median is printed), THREADS="1 2 4 8 all",
#        OBJECTS=shuffled, TWO_CORES=0,1, SAMPLE=3000 (features of the direct
#        sample), PARTS=1, DIRECT=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scale_bench.sh BUILD_DIR [SIZES...]}
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 100000)
rounds=${ROUNDS:-3}
thread_counts=${THREADS:-1 2 4 8 all}
objects=${OBJECTS:-shuffled}
two_cores=${TWO_CORES:-0,1}
sample=${SAMPLE:-3000}
pairing=$build/pairing/TarvoPairing
mover=$build/mover/TarvoMover
runner=$build/bench/bench_mover_run
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-scale.XXXXXX")
trap 'rm -rf "$work"' EXIT
for tool in ogrinfo ogr2ogr taskset; do
  command -v "$tool" > /dev/null || { echo "scale_bench.sh: $tool is needed" >&2; exit 1; }
done

# Runs a command once under /usr/bin/time and appends "wall cpu peak_kib" to
# the file of row NAME.
timed() {
  local name=$1 log=$work/time.txt w u s m
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$log" "$@" < /dev/null > /dev/null
  read -r w u s m < "$log"
  awk -v w="$w" -v u="$u" -v s="$s" -v m="$m" 'BEGIN { printf "%s %.2f %s\n", w, u + s, m }' \
    >> "$work/rows/$name"
}

# Median of column K (1: wall, 2: CPU) of row NAME; column 3 gives the largest.
median() {
  if [ "$2" -eq 3 ]; then
    awk '$3 > m { m = $3 } END { print m }' "$work/rows/$1"
  else
    sort -g -k"$2","$2" "$work/rows/$1" |
      awk -v k="$2" '{ v[NR] = $k } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
  fi
}

# Prints row NAME: size, name, medians, a rate (count per wall second, or -
# when count is empty) and the peak memory.
row() {
  local name=$1 count=$2 wall cpu peak rate=-
  wall=$(median "$name" 1) cpu=$(median "$name" 2) peak=$(median "$name" 3)
  [ -n "$count" ] && rate=$(awk -v n="$count" -v t="$wall" 'BEGIN { printf "%.0f", n / t }')
  printf '%-8s %-10s %8s %8s %12s %9.1f\n' "$parcels" "$name" "$wall" "$cpu" "$rate" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
}

ratio() {
  awk -v a="$(median "$1" 1)" -v b="$(median "$2" 1)" 'BEGIN { printf "%.2f", a / b }'
}

threads_of() {
  if [ "$1" = all ]; then echo "$cores"; else echo "$1"; fi
}

pair_args() {
  echo --i "$d/parcelles_avant.shp" --o "$d/parcelles_apres.shp" --a IDU --b IDU --w o --proj L93
}

mover_args() {
  echo --p "$d/out/parcelles_poly.mif" --f "$d/feuilles.shp" --i "$d/objets.mif" --proj L93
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
# Runs of 30 consecutive features, evenly spaced over the layer.
run = 30
stride = max(run, len(records) * run // max(count, 1))
keep = [k for start in range(0, len(records), stride) for k in range(start, min(start + run, len(records)))][:count]
out = lines[:head] + [l for k in keep for l in records[k][0]]
open(dst + '.mif', 'wb').write(('\r\n'.join(out) + '\r\n').encode())
open(dst + '.mid', 'wb').write(('\r\n'.join(rows[k] for k in keep) + '\r\n').encode())
print(sum(records[k][1] for k in keep))
EOF
}

same_files() {
  local a=$1 b=$2 f
  shift 2
  for f in "$@"; do
    cmp -s "$a/$f" "$b/$f" || { echo DIFFERENT; return; }
  done
  echo identical
}

echo "machine: $cores cores; load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of $rounds rounds; layer to move: $objects; after parcel file: shuffled"
printf '%-8s %-10s %8s %8s %12s %9s\n' size row wall_s cpu_s per_s peak_MiB
for n in "${sizes[@]}"; do
  d=$work/$n
  rm -rf "$work/rows"
  mkdir -p "$d" "$work/rows"
  info=$(python3 "$root/bench/make_scale_data.py" "$d" "$n" shuffled "$objects")
  parcels=$(sed 's/.*parcels=\([0-9]*\).*/\1/' <<< "$info")
  vertices=$(sed 's/.*vertices=\([0-9]*\).*/\1/' <<< "$info")

  for ((round = 0; round < rounds; ++round)); do
    rm -rf "$d/out" "$d/pair2" "$d/compat" "$d/copy" "$d"/mover-*
    mkdir -p "$d/out" "$d/pair2" "$d/compat" "$d/copy"
    # shellcheck disable=SC2016
    timed gdal-read sh -c 'ogrinfo -al -q "$1" && ogrinfo -al -q "$2"' - \
      "$d/parcelles_avant.shp" "$d/parcelles_apres.shp"
    # shellcheck disable=SC2046
    timed pairing "$pairing" $(pair_args) --r "$d/out/parcelles"
    # shellcheck disable=SC2046
    timed pair-2c taskset -c "$two_cores" "$pairing" $(pair_args) --r "$d/pair2/parcelles" \
      --threads 2
    # shellcheck disable=SC2046
    timed compat "$pairing" $(pair_args) --r "$d/compat/parcelles" --compat o
    timed gdal-copy ogr2ogr -f "MapInfo File" -dsco FORMAT=MIF "$d/copy/objets.mif" "$d/objets.mif"
    for t in $thread_counts; do
      mkdir -p "$d/mover-$t"
      # shellcheck disable=SC2046
      timed "mover-${t}t" "$mover" $(mover_args) --o "$d/mover-$t" --threads "$(threads_of "$t")"
    done
    mkdir -p "$d/mover-2c"
    # shellcheck disable=SC2046
    timed mover-2c taskset -c "$two_cores" "$mover" $(mover_args) --o "$d/mover-2c" --threads 2
  done

  for r in gdal-read pairing pair-2c compat; do row "$r" "$parcels"; done
  row gdal-copy "$vertices"
  for t in $thread_counts; do row "mover-${t}t" "$vertices"; done
  row mover-2c "$vertices"

  # shellcheck disable=SC2086
  first=$(set -- $thread_counts && echo "$1")
  # shellcheck disable=SC2086
  last=$(set -- $thread_counts && eval echo "\${$#}")
  echo "         pairing: $(ratio pairing gdal-read)x GDAL reading both layers on $cores cores," \
    "$(ratio pair-2c gdal-read)x on 2 cores; --compat o $(ratio compat gdal-read)x"
  echo "         mover: $(ratio "mover-${last}t" gdal-copy)x GDAL's copy of the layer on" \
    "$(threads_of "$last") threads, $(ratio mover-2c gdal-copy)x on 2 cores"
  speedups=""
  for t in $thread_counts; do
    speedups+=" ${t}:$(ratio "mover-${first}t" "mover-${t}t")x"
  done
  echo "         mover speedup over ${first} thread:$speedups"
  echo "         mover per vertex on ${first} thread: $(awk -v n="$vertices" -v c="$(median "mover-${first}t" 2)" \
    'BEGIN { printf "%.2f", c / n * 1e6 }') us CPU, $(awk -v n="$vertices" -v c="$(median "mover-${first}t" 1)" \
    'BEGIN { printf "%.2f", c / n * 1e6 }') us wall over $vertices vertices"

  # The same bytes whatever the thread count, and whatever the after order.
  same=identical
  for t in $thread_counts 2c; do
    [ "$(same_files "$d/mover-$first" "$d/mover-$t" objets.mif objets.mid TavroMover_log.csv \
      objets_controle.geojson)" = identical ] || same=DIFFERENT
  done
  echo "         mover outputs on every thread count: $same"
  echo "         pairing outputs on every core and on 2 cores:" \
    "$(same_files "$d/out" "$d/pair2" parcelles_vec.mif parcelles_vec.mid parcelles_poly.mif \
      parcelles_poly.mid)"
  mkdir -p "$d/reversed/out"
  python3 "$root/bench/make_scale_data.py" "$d/reversed" "$n" reversed "$objects" > /dev/null
  "$pairing" --i "$d/parcelles_avant.shp" --o "$d/reversed/parcelles_apres.shp" \
    --r "$d/reversed/out/parcelles" --a IDU --b IDU --w o --proj L93 < /dev/null > /dev/null
  echo "         pairing outputs with the after file shuffled and reversed:" \
    "$(same_files "$d/out" "$d/reversed/out" parcelles_vec.mif parcelles_vec.mid \
      parcelles_poly.mif parcelles_poly.mid)"
  rm -rf "$d/reversed"

  if [ "${PARTS:-1}" != 0 ] && command -v parallel > /dev/null; then
    # shellcheck disable=SC2046
    timed parts "$root/scripts/mover-parts.sh" --mover "$mover" -n "$cores" -j "$cores" -- \
      $(mover_args) --o "$d/parts"
    row parts "$vertices"
    echo "         mover outputs in $cores parts with GNU parallel:" \
      "$(same_files "$d/mover-$first" "$d/parts" objets.mif objets.mid TavroMover_log.csv \
        objets_controle.geojson)"
  fi

  if [ "${DIRECT:-1}" != 0 ]; then
    sampled=$(sample_layer "$d/objets" "$d/sample" "$sample")
    for mode in direct indexed; do
      mkdir -p "$d/$mode"
      timed "$mode" "$runner" "$mode" --p "$d/out/parcelles_poly.mif" --f "$d/feuilles.shp" \
        --i "$d/sample.mif" --o "$d/$mode" --proj L93
      row "$mode" "$sampled"
    done
    echo "         sample of $sampled vertices: direct $(awk -v n="$sampled" -v c="$(median direct 2)" \
      'BEGIN { printf "%.2f", c / n * 1e6 }') us CPU per vertex, indexed $(awk -v n="$sampled" \
      -v c="$(median indexed 2)" 'BEGIN { printf "%.2f", c / n * 1e6 }') us; outputs" \
      "$(same_files "$d/direct" "$d/indexed" sample.mif sample.mid TavroMover_log.csv)"
  fi
  echo "         load average after size $n: $(cut -d' ' -f1-3 /proc/loadavg)"
  rm -rf "$d"
done
