#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs TarvoMover in N parts with GNU parallel, on this machine's cores or on
# the hosts of an --sshloginfile that share this file system, then joins the
# parts into the files of a single run (TarvoMover --fusion), byte for byte.
#
# Usage: scripts/mover-parts.sh [options] -- TarvoMover-options...
#   -n N                 number of parts (default: the job slots)
#   -j SLOTS             parts run at once per host (default: the cores here)
#   --sshloginfile FILE  hosts to run the parts on (GNU parallel's format);
#                        every path must be reachable under the same name there
#   --mover PATH         the TarvoMover program (default: $MOVER, else
#                        build/mover/TarvoMover of this checkout, else PATH)
#   --threads T          threads of each part (default 1: the parts fill the cores)
# Example:
#   scripts/mover-parts.sh -n 8 -j 2 -- --p res_poly.mif --f feuilles_poly.mif \
#       --i batiments.shp --o sortie --proj L93
# The parts are written into sortie/partie_K_sur_N/ and joined into sortie/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

parts='' slots='' logins='' threads=1
mover=${MOVER:-}
while [ $# -gt 0 ]; do
  case $1 in
    -n) parts=$2; shift 2 ;;
    -j) slots=$2; shift 2 ;;
    --sshloginfile) logins=$2; shift 2 ;;
    --mover) mover=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "Option inconnue : $1 (voir l'en-tete de $0)" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "Options de TarvoMover attendues apres --" >&2; exit 2; }
if ! command -v parallel > /dev/null; then
  echo "GNU parallel manque : apt-get install parallel" >&2
  exit 2
fi
if [ -z "$mover" ]; then
  if [ -x "$root/build/mover/TarvoMover" ]; then mover=$root/build/mover/TarvoMover
  else mover=$(command -v TarvoMover || true); fi
fi
[ -n "$mover" ] && [ -x "$mover" ] || { echo "TarvoMover introuvable (--mover)" >&2; exit 2; }
mover=$(realpath "$mover")
slots=${slots:-$(nproc 2>/dev/null || echo 2)}
parts=${parts:-$slots}

# Files and the output folder by absolute path, so that a part started on
# another host (or in another folder) finds them.
args=() out=''
while [ $# -gt 0 ]; do
  case $1 in
    --p|--f|--i|--o)
      [ $# -ge 2 ] || { echo "Valeur manquante pour $1" >&2; exit 2; }
      value=$(realpath -m -- "$2")
      [ "$1" = --o ] && out=$value
      args+=("$1" "$value"); shift 2 ;;
    --part|--fusion|--threads)
      echo "$1 est donne par le script" >&2; exit 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[ -n "$out" ] || { echo "--o repertoire_resultat attendu" >&2; exit 2; }
mkdir -p "$out"

remote=()
if [ -n "$logins" ]; then remote=(--sshloginfile "$logins" --workdir "$PWD"); fi
echo "== $parts parties, $slots a la fois${logins:+ par machine de $logins}"
# A failed part stops the others (they receive SIGTERM and stop after the
# feature they are writing); the merge then refuses the incomplete parts.
parallel --quote --halt now,fail=1 --jobs "$slots" "${remote[@]}" --tagstring 'partie {}' \
  "$mover" "${args[@]}" --threads "$threads" --part "{}/$parts" \
  ::: $(seq 1 "$parts")
echo "== Fusion"
"$mover" --fusion "$parts" --o "$out" < /dev/null
