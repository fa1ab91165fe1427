#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the installable zip of the QGIS plugin (qgis/tarvo), for QGIS's
# "Extensions > Installer depuis un ZIP" and the QGIS plugin repository: one
# top folder tarvo/, its LICENSE, metadata.txt with the project's addresses
# (packaging/project.ini), the translations compiled by lrelease (Debian
# qttools5-dev-tools), no compiled Python.
# Usage: scripts/make-qgis-plugin.sh [zip]   (default: build/tarvo-qgis.zip)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zip=${1:-$root/build/tarvo-qgis.zip}
mkdir -p "$(dirname "$zip")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/scripts/qgis_plugin_tree.py" "$root/qgis/tarvo" "$work/tarvo" "$root/packaging/project.ini"

python3 - "$work" "$zip" << 'PY'
import os
import sys
import zipfile

source, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target + ".partiel", "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, subfolders, files in os.walk(os.path.join(source, "tarvo")):
        subfolders.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            archive.write(path, os.path.relpath(path, source))
os.replace(target + ".partiel", target)
PY
echo "Extension QGIS : $zip"
