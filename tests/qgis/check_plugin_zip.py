# SPDX-License-Identifier: MIT
"""The rules the QGIS plugin repository's upload check applies to a plugin
zip, those that need no network: one top folder with a valid name holding
__init__.py and metadata.txt; every mandatory metadata field, well formed;
no compiled Python, no __pycache__, no version-control or system clutter; a
LICENSE; the icon the metadata names; the size limit. The address fields are
those of packaging/project.ini.

Usage: check_plugin_zip.py ZIP PROJECT_INI
       check_plugin_zip.py --self-test PROJECT_INI  (the rules on broken zips)
Exit 0 when the zip passes, 1 with the broken rules listed."""
import configparser
import io
import os
import re
import sys
import zipfile

MANDATORY = ("name", "qgisMinimumVersion", "description", "about", "version", "author", "email",
             "repository", "tracker")
URL_FIELDS = ("repository", "tracker", "homepage")
ADDRESS_FIELDS = ("homepage", "repository", "tracker", "email")
MAX_BYTES = 25 * 1024 * 1024  # the repository's upload limit
FOLDER_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_-]*$")
VERSION = re.compile(r"^[A-Za-z0-9._-]+$")
QGIS_VERSION = re.compile(r"^\d+\.\d+(\.\d+)?$")
EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]+$")
URL = re.compile(r"^https?://[^\s/]+\.[^\s/]+(/\S*)?$")
FORBIDDEN = re.compile(r"(^|/)(__pycache__|\.git|\.svn|\.hg|__MACOSX)(/|$)|\.py[co]$|(^|/)\.DS_Store$|(^|/)Thumbs\.db$")
BOOLEAN = {"true", "false", "yes", "no", "1", "0"}


def read_project(path):
    parser = configparser.ConfigParser(interpolation=None)
    with open(path, encoding="utf-8") as text:
        parser.read_file(text)
    return dict(parser["project"])


def version_tuple(text):
    return tuple(int(p) for p in text.split("."))


def problems(data, project, size=None):
    """The broken rules of the zip held in data (bytes)."""
    found = []
    size = len(data) if size is None else size
    if size > MAX_BYTES:
        found.append("zip of {} bytes, over the {} bytes limit".format(size, MAX_BYTES))
    try:
        archive = zipfile.ZipFile(io.BytesIO(data))
    except zipfile.BadZipFile as error:
        return found + ["not a zip: {}".format(error)]
    with archive:
        bad = archive.testzip()
        if bad:
            found.append("damaged member " + bad)
        names = archive.namelist()
        for name in names:
            if name.startswith("/") or ".." in name.split("/") or "\\" in name:
                found.append("unsafe path " + name)
            if FORBIDDEN.search(name):
                found.append("forbidden file " + name)
        tops = {name.split("/", 1)[0] for name in names}
        if len(tops) != 1:
            return found + ["{} top folders ({}), the repository wants one".format(len(tops), ", ".join(sorted(tops)))]
        top = tops.pop()
        if not FOLDER_NAME.match(top):
            found.append("top folder name '{}' must start with a letter, then letters, digits, - or _".format(top))
        for needed in ("__init__.py", "metadata.txt"):
            if top + "/" + needed not in names:
                found.append(needed + " missing from " + top + "/")
        if not any(n in names for n in (top + "/LICENSE", top + "/LICENSE.txt", top + "/LICENSE.md")):
            found.append("no LICENSE in " + top + "/")
        if top + "/metadata.txt" not in names:
            return found
        parser = configparser.ConfigParser(interpolation=None)
        try:
            parser.read_string(archive.read(top + "/metadata.txt").decode("utf-8"))
        except (UnicodeDecodeError, configparser.Error) as error:
            return found + ["metadata.txt unreadable: {}".format(error)]
        if not parser.has_section("general"):
            return found + ["metadata.txt has no [general] section"]
        general = parser["general"]
        for field in MANDATORY:
            if not general.get(field, "").strip():
                found.append("mandatory metadata field {} missing or empty".format(field))
        for field in ("qgisMinimumVersion", "qgisMaximumVersion"):
            value = general.get(field, "").strip()
            if value and not QGIS_VERSION.match(value):
                found.append("{}={} is not a QGIS version".format(field, value))
        minimum, maximum = general.get("qgisMinimumVersion", ""), general.get("qgisMaximumVersion", "")
        if QGIS_VERSION.match(minimum) and QGIS_VERSION.match(maximum):
            if version_tuple(maximum) < version_tuple(minimum):
                found.append("qgisMaximumVersion below qgisMinimumVersion")
        if general.get("version") and not VERSION.match(general["version"].strip()):
            found.append("version={} holds characters the repository refuses".format(general["version"]))
        if general.get("email") and not EMAIL.match(general["email"].strip()):
            found.append("email={} is not an address".format(general["email"]))
        for field in URL_FIELDS:
            value = general.get(field, "").strip()
            if value and not URL.match(value):
                found.append("{}={} is not an http(s) address".format(field, value))
        for field in ("experimental", "deprecated", "hasProcessingProvider", "server"):
            value = general.get(field, "").strip().lower()
            if value and value not in BOOLEAN:
                found.append("{}={} is not a boolean".format(field, value))
        icon = general.get("icon", "").strip()
        if not icon:
            found.append("no icon in metadata.txt")
        elif top + "/" + icon.lstrip("./") not in names:
            found.append("icon {} not in the zip".format(icon))
        for field in ADDRESS_FIELDS:
            if general.get(field, "").strip() != project.get(field, "").strip():
                found.append("{}={} is not the project's ({})".format(field, general.get(field, ""), project.get(field)))
    return found


def _zip(files):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, text in files.items():
            archive.writestr(name, text)
    return buffer.getvalue()


def self_test(project):
    metadata = "[general]\n" + "".join(
        "{}={}\n".format(k, v) for k, v in (
            ("name", "T"), ("qgisMinimumVersion", "3.22"), ("description", "d"), ("about", "a"),
            ("version", "1.0"), ("author", "x"), ("email", project["email"]), ("repository", project["repository"]),
            ("tracker", project["tracker"]), ("homepage", project["homepage"]), ("icon", "icon.svg")))
    good = {"t/__init__.py": "", "t/metadata.txt": metadata, "t/LICENSE": "GPL", "t/icon.svg": "<svg/>"}

    def without(name):
        return {k: v for k, v in good.items() if k != name}

    def with_metadata(old, new):
        return dict(good, **{"t/metadata.txt": metadata.replace(old, new)})

    # (case, files, expected words of the problem; None: passes)
    cases = [
        ("good", good, None),
        ("no LICENSE", without("t/LICENSE"), "LICENSE"),
        ("no __init__", without("t/__init__.py"), "__init__.py"),
        ("two tops", dict(good, **{"u/x.py": ""}), "top folders"),
        ("pyc", dict(good, **{"t/a.pyc": ""}), "forbidden"),
        ("pycache", dict(good, **{"t/__pycache__/a.py": ""}), "forbidden"),
        ("git", dict(good, **{"t/.git/HEAD": ""}), "forbidden"),
        ("bad top name", {k.replace("t/", "1t/"): v for k, v in good.items()}, "top folder name"),
        ("no tracker", with_metadata("tracker=", "trackerx="), "tracker missing"),
        ("no repository", with_metadata("repository=" + project["repository"], "repository="), "repository missing"),
        ("bad email", with_metadata("email=" + project["email"], "email=nobody"), "not an address"),
        ("bad url", with_metadata("tracker=" + project["tracker"], "tracker=ftp:x"), "http(s)"),
        ("other address", with_metadata("homepage=" + project["homepage"], "homepage=https://a.b/"), "project's"),
        ("bad min version", with_metadata("qgisMinimumVersion=3.22", "qgisMinimumVersion=3.x"), "QGIS version"),
        ("icon missing", without("t/icon.svg"), "icon"),
        ("unsafe", dict(good, **{"t/../evil.py": ""}), "unsafe"),
    ]
    wrong = 0
    for name, files, expected in cases:
        found = problems(_zip(files), project)
        ok = not found if expected is None else any(expected in p for p in found)
        if not ok:
            wrong += 1
            print("case {}: expected {}, got {}".format(name, expected or "no problem", found))
    if not any("over the" in p for p in problems(_zip(good), project, size=MAX_BYTES + 1)):
        wrong += 1
        print("case size: no problem for an oversized zip")
    print("{} cases, {} wrong".format(len(cases) + 1, wrong))
    return 1 if wrong else 0


def main(argv):
    if len(argv) == 2 and argv[0] == "--self-test":
        return self_test(read_project(argv[1]))
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[0], "rb") as data:
        found = problems(data.read(), read_project(argv[1]), os.path.getsize(argv[0]))
    for problem in found:
        print("REFUSED: " + problem)
    print("{}: {}".format(argv[0], "refused" if found else "passes every offline rule of the QGIS plugin repository"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
