#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Python test of the QGIS plugin's dialogs in a real X server (Xvfb,
# through xvfb-run) with Debian's QGIS bindings.
# Usage: run_under_xvfb.sh TEST.py ARGS...
# Exit 77 (CTest's skip) when xvfb-run or the bindings are missing, unless CI
# requires the oracle tools (XGEO_REQUIRE_ORACLES=1): then it fails.
set -u
readonly skip_status=77
export PYTHONDONTWRITEBYTECODE=1
unset QT_QPA_PLATFORM

missing=""
command -v xvfb-run > /dev/null 2>&1 || missing="xvfb-run (Debian package xvfb)"
/usr/bin/python3 -c 'import qgis.gui' > /dev/null 2>&1 || missing="${missing:+$missing, }python3 with the QGIS bindings (python3-qgis)"
if [ -n "$missing" ]; then
  if [ "${XGEO_REQUIRE_ORACLES:-}" = 1 ]; then
    echo "oracle tool missing: $missing" >&2
    exit 1
  fi
  echo "SKIP: $missing"
  exit $skip_status
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" /usr/bin/python3 "$@"
