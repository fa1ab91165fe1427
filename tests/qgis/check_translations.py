# SPDX-License-Identifier: MIT
"""Every text the QGIS plugin shows goes through tr() with a literal French
text, and every translation source (qgis/tarvo/i18n/*.ts) translates each of
them, finished, with the same {} placeholders, and holds no text the code no
longer has.

Usage: check_translations.py PLUGIN_FOLDER"""
import ast
import os
import sys
import xml.etree.ElementTree as ElementTree


def code_texts(folder):
    texts, problems = {}, []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py"):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as source:
            tree = ast.parse(source.read(), path)
        for node in ast.walk(tree):
            if isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id == "tr":
                argument = node.args[0] if node.args else None
                if isinstance(argument, ast.Constant) and isinstance(argument.value, str):
                    texts.setdefault(argument.value, "{}:{}".format(name, node.lineno))
                else:
                    problems.append("{}:{}: tr() of something else than a literal text".format(name, node.lineno))
    return texts, problems


def translations(path):
    messages = {}
    for message in ElementTree.parse(path).getroot().iter("message"):
        translation = message.find("translation")
        messages[message.findtext("source")] = translation
    return messages


def main(folder):
    texts, problems = code_texts(folder)
    if not texts:
        problems.append("no tr() call found in " + folder)
    sources = sorted(n for n in os.listdir(os.path.join(folder, "i18n")) if n.endswith(".ts"))
    if not sources:
        problems.append("no translation source in i18n/")
    for name in sources:
        messages = translations(os.path.join(folder, "i18n", name))
        for text, where in texts.items():
            translation = messages.get(text)
            if translation is None:
                problems.append("{}: {} has no translation of {!r}".format(where, name, text))
            elif not (translation.text or "").strip() or translation.get("type") in ("unfinished", "obsolete"):
                problems.append("{}: the translation of {!r} is not finished".format(name, text))
            elif text.count("{}") != translation.text.count("{}"):
                problems.append("{}: {!r} and its translation differ in their {{}}".format(name, text))
        for text in messages:
            if text not in texts:
                problems.append("{}: {!r} is no longer in the code".format(name, text))
    for problem in problems:
        print(problem)
    print("{} texts, {} translation sources, {} problems".format(len(texts), len(sources), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
