# SPDX-License-Identifier: MIT
"""Every source file of the repository (C++, CMake, shell, Python) names its
licence on its first line, or on the line after its #! line: MIT everywhere,
GPL-2.0-or-later in the QGIS plugin (qgis/). Sample data, test data and
expected outputs are left as they came; their licences are in SOURCE.md.

Usage: check_spdx.py REPOSITORY      checks the tracked files (git ls-files;
                                     every file under it without git)
       check_spdx.py --self-test     checks the rules on a table of cases
"""
import os
import re
import subprocess
import sys

# Folders whose files are data, whatever their extension.
DATA = re.compile(r"(^|/)(data|expected|corpus|crashes)/")
CPP = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp)$")
HASH = re.compile(r"(^CMakeLists\.txt|\.cmake|\.cmake\.in|\.sh|\.py)$")
SKIPPED_FOLDERS = {".git", "__pycache__"}


def comment_of(path, first_line):
    """The comment marker the file's language uses, or None when the file is
    not a source file the rule covers."""
    name = os.path.basename(path)
    if CPP.search(name):
        return "//"
    if HASH.search(name):
        return "#"
    if first_line.startswith("#!") and re.search(r"\b(ba|da|z)?sh\b|python", first_line):
        return "#"
    return None


def expected_licence(path):
    return "GPL-2.0-or-later" if path.startswith("qgis/") else "MIT"


def problem(path, text):
    """What is wrong with the licence line of `path` (relative to the
    repository, with / separators) holding `text`, or None."""
    if DATA.search(path):
        return None
    lines = text.split("\n")
    marker = comment_of(path, lines[0])
    if marker is None:
        return None
    index = 1 if lines[0].startswith("#!") else 0
    if marker == "#" and len(lines) > index and re.match(r"#.*coding[:=]", lines[index]):
        index += 1
    wanted = f"{marker} SPDX-License-Identifier: {expected_licence(path)}"
    found = lines[index].rstrip("\r") if len(lines) > index else ""
    if found == wanted:
        if index == 0 and len(lines) > 1 and lines[1].startswith("#!"):
            return "the #! line must stay line 1, the SPDX line after it"
        return None
    place = "line 2 (after #!)" if index == 1 else f"line {index + 1}"
    if "SPDX-License-Identifier" in found:
        return f"{place} is '{found}', expected '{wanted}'"
    if any("SPDX-License-Identifier" in line for line in lines):
        return f"the SPDX line is not at the top: '{wanted}' must be {place}"
    return f"no SPDX line: '{wanted}' must be {place}"


def tracked_files(repository):
    try:
        out = subprocess.run(["git", "-C", repository, "ls-files", "-z"], capture_output=True, check=True)
        names = [n for n in out.stdout.decode("utf-8").split("\0") if n]
        if names:
            return names
    except (OSError, subprocess.CalledProcessError):
        pass
    names = []
    for folder, subfolders, files in os.walk(repository):
        subfolders[:] = [d for d in subfolders
                         if d not in SKIPPED_FOLDERS and not d.startswith("build")]
        for name in files:
            names.append(os.path.relpath(os.path.join(folder, name), repository).replace(os.sep, "/"))
    return names


def check_tree(repository):
    failures, checked = [], 0
    for name in sorted(tracked_files(repository)):
        path = os.path.join(repository, name)
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            head = f.read(4096)
        text = head.decode("utf-8", errors="replace")
        first = text.split("\n")[0]
        if DATA.search(name) or comment_of(name, first) is None:
            continue
        checked += 1
        message = problem(name, text)
        if message:
            failures.append(f"{name}: {message}")
    for failure in failures:
        print(failure)
    print(f"{checked} source files checked, {len(failures)} without their SPDX line")
    if checked == 0:
        print("no source file found: wrong repository folder?")
        return 1
    return 1 if failures else 0


MIT_CPP = "// SPDX-License-Identifier: MIT\n"
MIT_HASH = "# SPDX-License-Identifier: MIT\n"
GPL_HASH = "# SPDX-License-Identifier: GPL-2.0-or-later\n"
# (path, text, expected to pass)
CASES = [
    ("xgeo/core/XPt2D.h", MIT_CPP + "#pragma once\n", True),
    ("xgeo/core/XPt2D.cpp", "#include <x>\n" + MIT_CPP, False),       # not at the top
    ("xgeo/core/XPt2D.cpp", "#include <x>\n", False),                 # missing
    ("xgeo/core/XPt2D.cpp", MIT_HASH, False),                         # wrong marker
    ("xgeo/core/XPt2D.cpp", "// SPDX-License-Identifier: GPL-2.0\n", False),
    ("CMakeLists.txt", MIT_HASH + "project(x)\n", True),
    ("tests/core/CMakeLists.txt", "add_test()\n", False),
    ("cmake/xgeoConfig.cmake.in", "@PACKAGE_INIT@\n", False),
    ("scripts/demo.sh", "#!/usr/bin/env bash\n" + MIT_HASH + "set -e\n", True),
    ("scripts/demo.sh", MIT_HASH + "#!/usr/bin/env bash\n", False),   # would break the #! line
    (".ci/run", "#!/usr/bin/env bash\nset -e\n", False),               # shell without extension
    (".ci/run", "#!/usr/bin/env bash\n" + MIT_HASH, True),
    ("bench/x.py", "#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\n" + MIT_HASH, True),
    ("bench/x.py", '"""doc"""\n', False),
    ("qgis/tarvo/provider.py", GPL_HASH + "import os\n", True),
    ("qgis/tarvo/provider.py", MIT_HASH + "import os\n", False),      # the plugin is GPL
    ("tests/qgis/test_x.py", GPL_HASH, False),                         # the tests are MIT
    ("tests/qgis/test_x.py", MIT_HASH, True),
    ("tests/data/real/x/make.py", "print(1)\n", True),                 # test data untouched
    ("tests/mover/expected/usage.txt", "Usage\n", True),               # not a source file
    ("fuzz/corpus/xml/layer.xml", "<a/>\n", True),
    ("README.md", "# Tarvo\n", True),
    ("examples/feuilles.mif", "Version 300\r\n", True),
]


def self_test():
    wrong = 0
    for path, text, passes in CASES:
        message = problem(path, text)
        if (message is None) != passes:
            wrong += 1
            print(f"{path} {text.splitlines()[:2]}: expected {'pass' if passes else 'failure'}, got {message!r}")
    print(f"{len(CASES)} cases, {wrong} wrong")
    return 1 if wrong else 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(check_tree(sys.argv[1]))
