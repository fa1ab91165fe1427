#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages of the given groups that are missing.
# Usage: scripts/install-deps.sh GROUP...
#   build    compiler, CMake, pugixml and GDAL: enough for the library and both programs
#   tests    GoogleTest and python3, used by the test suite
#   oracles  tools the tests compare with (GDAL, PROJ, xmllint, QGIS, rsvg,
#            jsonschema), Xvfb for the QGIS dialogs, lrelease and lintian for
#            the package, pandoc and man for the man pages, clang for the
#            fuzzers and the sanitizers, clang-format, parallel,
#            a one-node Slurm (slurm-wlm, munge), bzip2 for the EDIGEO archive,
#            PostgreSQL with PostGIS
# As root it runs apt-get update then apt-get install; otherwise through sudo
# when there is one; otherwise it prints the command to run and fails.
set -euo pipefail

packages_of() {
  case "$1" in
    build) echo build-essential cmake libpugixml-dev libgdal-dev ;;
    tests) echo libgtest-dev python3 ;;
    oracles)
      echo gdal-bin proj-bin libxml2-utils clang libclang-rt-dev clang-format parallel \
        librsvg2-bin python3-qgis qgis xvfb qttools5-dev-tools lintian slurm-wlm munge \
        python3-jsonschema pandoc man-db bzip2 postgresql postgis
      ;;
    *) return 1 ;;
  esac
}

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2> /dev/null || true)" = "install ok installed" ]
}

if [ $# -eq 0 ]; then
  echo "usage : $0 build|tests|oracles..." >&2
  exit 2
fi

wanted=()
for group in "$@"; do
  if ! list=$(packages_of "$group"); then
    echo "Groupe de paquets inconnu : $group (build, tests ou oracles)" >&2
    exit 2
  fi
  read -r -a group_packages <<< "$list"
  wanted+=("${group_packages[@]}")
done

if ! command -v dpkg-query > /dev/null 2>&1; then
  # Not a Debian system: nothing can be checked here, the build says what lacks.
  echo "dpkg-query absent : installez l'equivalent de ces paquets Debian : ${wanted[*]}" >&2
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  is_installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Paquets Debian manquants : ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
elif command -v sudo > /dev/null 2>&1; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Impossible de les installer sans les droits root. Lancez en root :" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
