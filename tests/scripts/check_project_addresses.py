# SPDX-License-Identifier: MIT
"""The project's addresses in packaging/project.ini, which the package and
the QGIS plugin carry: each one there and well formed; while public = no,
every one under the reserved .invalid domain (nothing half real); once
public = yes, none a placeholder (.invalid, example.*, localhost, plain http).

Usage: check_project_addresses.py PROJECT_INI | --self-test"""
import configparser
import re
import sys

URLS = ("homepage", "repository", "tracker", "documentation")
PLACEHOLDER = re.compile(r"(\.invalid|\.example|\bexample\.(com|org|net)|\blocalhost\b|\.local\b|TODO|changeme)(/|$|>|\s)?",
                         re.IGNORECASE)


def host(value):
    if "@" in value and "://" not in value:
        return value.rsplit("@", 1)[1]
    match = re.match(r"^https?://([^/\s]+)", value)
    return match.group(1) if match else ""


def problems(project):
    found = []
    public = project.get("public", "").strip().lower()
    if public not in ("yes", "no"):
        found.append("public = {!r}: yes or no".format(public))
    for key in URLS + ("email", "maintainer"):
        if not project.get(key, "").strip():
            found.append(key + " missing")
    for key in URLS:
        value = project.get(key, "").strip()
        if value and not re.match(r"^https://[^\s/]+\.[^\s/]+(/\S*)?$", value):
            found.append("{} = {} is not an https address".format(key, value))
    email = project.get("email", "").strip()
    if email and not re.match(r"^[^@\s]+@[^@\s]+\.[^@\s]+$", email):
        found.append("email = {} is not an address".format(email))
    for key in URLS + ("email",):
        value = project.get(key, "").strip()
        if not value:
            continue
        placeholder = bool(PLACEHOLDER.search(value))
        if public == "yes" and placeholder:
            found.append("public = yes but {} = {} is a placeholder".format(key, value))
        if public == "no" and not host(value).endswith(".invalid"):
            found.append("public = no but {} = {} is not under .invalid: set public = yes with every address real"
                         .format(key, value))
    return found


def self_test():
    interim = {"public": "no", "homepage": "https://tarvo.invalid/", "repository": "https://tarvo.invalid/git",
               "tracker": "https://tarvo.invalid/git/issues", "documentation": "https://tarvo.invalid/docs",
               "email": "a@tarvo.invalid", "maintainer": "M"}
    real = dict(interim, public="yes", homepage="https://tarvo.fr/", repository="https://git.tarvo.fr/tarvo",
                tracker="https://git.tarvo.fr/tarvo/issues", documentation="https://tarvo.fr/docs", email="a@tarvo.fr")
    cases = [
        (interim, True), (real, True),
        (dict(real, tracker="https://tarvo.invalid/issues"), False),   # one left behind
        (dict(real, email="tarvo@localhost"), False),
        (dict(real, homepage="http://tarvo.fr/"), False),               # not https
        (dict(real, repository="https://example.com/x"), False),
        (dict(interim, homepage="https://tarvo.fr/"), False),           # half public
        (dict(interim, public="maybe"), False),
        ({k: v for k, v in real.items() if k != "tracker"}, False),
    ]
    wrong = 0
    for project, passes in cases:
        found = problems(project)
        if (not found) != passes:
            wrong += 1
            print("expected {} for {}: {}".format("pass" if passes else "failure", project, found))
    print("{} cases, {} wrong".format(len(cases), wrong))
    return 1 if wrong else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    parser = configparser.ConfigParser(interpolation=None)
    with open(sys.argv[1], encoding="utf-8") as text:
        parser.read_file(text)
    found = problems(dict(parser["project"]))
    for problem in found:
        print(problem)
    print("{}: {}".format(sys.argv[1], "addresses in order" if not found else "{} problems".format(len(found))))
    sys.exit(1 if found else 0)
