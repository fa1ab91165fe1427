#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the C++ files that clang-format, with the project's .clang-format,
# would change, and fails when there is one.
#   scripts/check-format.sh          every tracked C++ file
#   scripts/check-format.sh BASE     the C++ files changed since the revision
#                                    BASE (committed or not), e.g. main
# The formatter is Debian's clang-format, or the one named by CLANG_FORMAT.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" > /dev/null; then
  echo "check-format: $formatter introuvable (paquet Debian clang-format)" >&2
  exit 2
fi

patterns=('*.h' '*.cpp')
if [ $# -ge 1 ]; then
  if ! git rev-parse --verify --quiet "$1^{commit}" > /dev/null; then
    echo "check-format: revision inconnue : $1" >&2
    exit 2
  fi
  # Deleted files have nothing left to check.
  mapfile -d '' files < <(git diff -z --name-only --diff-filter=d "$1" -- "${patterns[@]}")
else
  mapfile -d '' files < <(git ls-files -z -- "${patterns[@]}")
fi

differ=()
for f in "${files[@]}"; do
  "$formatter" --style=file --dry-run --Werror "$f" > /dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "Fichiers a reformater (clang-format -i) :" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} fichiers conformes"
