# SPDX-License-Identifier: MIT
"""Writes the QGIS plugin as it is installed: qgis/tarvo without compiled
Python and translation sources, its metadata.txt completed with the project's
addresses of packaging/project.ini, and its translations compiled by Qt's
lrelease (i18n/tarvo_XX.ts -> i18n/tarvo_XX.qm).

Usage: qgis_plugin_tree.py SOURCE OUTPUT PROJECT_INI [--lrelease PROGRAM]
                           [--no-license] [--translations-optional]
  SOURCE   the plugin folder (qgis/tarvo); OUTPUT is replaced by its copy
  --no-license  leaves LICENSE out (the Debian package names the licence in
                /usr/share/doc/tarvo/copyright instead)
Used by scripts/make-qgis-plugin.sh and by the install rules of the plugin."""
import argparse
import configparser
import os
import shutil
import subprocess
import sys

# metadata.txt field -> packaging/project.ini key
METADATA_FIELDS = (("homepage", "homepage"), ("repository", "repository"), ("tracker", "tracker"), ("email", "email"))
LEFT_OUT_SUFFIXES = (".pyc", ".pyo", ".ts", "~")
LEFT_OUT_FOLDERS = ("__pycache__",)


def read_project(path):
    parser = configparser.ConfigParser(interpolation=None)
    with open(path, encoding="utf-8") as text:
        parser.read_file(text)
    return dict(parser["project"])


def completed_metadata(text, project):
    """metadata.txt with the address fields set from project (replaced when
    present, added at the end of [general] otherwise)."""
    lines = text.splitlines()
    wanted = {field: project[key] for field, key in METADATA_FIELDS}
    out, seen = [], set()
    for line in lines:
        name = line.split("=", 1)[0].strip().lower() if "=" in line and not line.lstrip().startswith(("#", ";")) else ""
        if name in wanted:
            out.append("{}={}".format(name, wanted[name]))
            seen.add(name)
        else:
            out.append(line)
    missing = ["{}={}".format(field, wanted[field]) for field, _ in METADATA_FIELDS if field not in seen]
    # Added right after the last field of [general], before trailing comments.
    end = len(out)
    while end > 0 and (not out[end - 1].strip() or out[end - 1].lstrip().startswith(("#", ";"))):
        end -= 1
    return "\n".join(out[:end] + missing + out[end:]) + "\n"


def build_tree(source, output, project, lrelease=None, with_license=True, translations_needed=True):
    if os.path.isdir(output):
        shutil.rmtree(output)
    translations = []
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = sorted(d for d in subfolders if d not in LEFT_OUT_FOLDERS)
        target = os.path.join(output, os.path.relpath(folder, source))
        os.makedirs(target, exist_ok=True)
        for name in sorted(files):
            path = os.path.join(folder, name)
            if name.endswith(".ts"):
                translations.append((path, os.path.join(target, name[:-3] + ".qm")))
            if name.endswith(LEFT_OUT_SUFFIXES) or (name == "LICENSE" and not with_license):
                continue
            if name == "metadata.txt" and folder == source:
                with open(path, encoding="utf-8") as text:
                    metadata = completed_metadata(text.read(), project)
                with open(os.path.join(target, name), "w", encoding="utf-8") as out:
                    out.write(metadata)
            else:
                shutil.copyfile(path, os.path.join(target, name))
    for ts, qm in translations:
        if not lrelease:
            if translations_needed:
                raise SystemExit("lrelease is needed to compile {} (Debian package qttools5-dev-tools)".format(ts))
            print("lrelease missing (qttools5-dev-tools): {} left out, the plugin speaks French only".format(ts))
            continue
        subprocess.run([lrelease, "-silent", ts, "-qm", qm], check=True)
    return output


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("project")
    parser.add_argument("--lrelease", default=shutil.which("lrelease"))
    parser.add_argument("--no-license", action="store_true")
    parser.add_argument("--translations-optional", action="store_true",
                        help="without lrelease, leave the translations out instead of failing")
    args = parser.parse_args(argv)
    build_tree(args.source, args.output, read_project(args.project), args.lrelease, not args.no_license,
               not args.translations_optional)


if __name__ == "__main__":
    main(sys.argv[1:])
