#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Python test of the QGIS plugin under an interpreter that has the QGIS
# bindings, without a display. Debian's python3-qgis serves /usr/bin/python3,
# which need not be the first python3 on PATH (pyenv, virtualenvs).
# Usage: run_with_qgis.sh TEST.py ARGS...
# Exit 77 (CTest's skip) when no interpreter has them, unless CI requires the
# oracle tools (XGEO_REQUIRE_ORACLES=1): then it fails.
set -u
readonly skip_status=77
export QT_QPA_PLATFORM=offscreen
# Tests never write into the source tree, compiled Python included.
export PYTHONDONTWRITEBYTECODE=1

for python in /usr/bin/python3 python3; do
  if command -v "$python" > /dev/null 2>&1 && "$python" -c 'import qgis.core' > /dev/null 2>&1; then
    exec "$python" "$@"
  fi
done

if [ "${XGEO_REQUIRE_ORACLES:-}" = 1 ]; then
  echo "oracle tool missing: no python3 with the QGIS bindings (Debian package python3-qgis)" >&2
  exit 1
fi
echo "SKIP: no python3 with the QGIS bindings (Debian package python3-qgis)"
exit $skip_status
