#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the installable zip of the QGIS plugin (qgis/tarvo), for QGIS's
# "Extensions > Installer depuis un ZIP".
# Usage: scripts/make-qgis-plugin.sh [zip]   (default: build/tarvo-qgis.zip)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zip=${1:-$root/build/tarvo-qgis.zip}
mkdir -p "$(dirname "$zip")"

# QGIS wants the plugin's folder at the top of the zip; compiled Python
# files stay out.
python3 - "$root/qgis" "$zip" << 'PY'
import os
import sys
import zipfile

source, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target + ".partiel", "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, subfolders, files in os.walk(os.path.join(source, "tarvo")):
        subfolders[:] = sorted(d for d in subfolders if d != "__pycache__")
        for name in sorted(files):
            if not name.endswith((".pyc", ".pyo")):
                path = os.path.join(folder, name)
                archive.write(path, os.path.relpath(path, source))
os.replace(target + ".partiel", target)
PY
echo "Extension QGIS : $zip"
