# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: the plugin's texts in QGIS's language. They are written in
# French; i18n/tarvo_XX.ts holds their translation into language XX, compiled
# into tarvo_XX.qm by lrelease when the plugin is packaged.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import QgsApplication, QgsSettings
from qgis.PyQt.QtCore import QCoreApplication, QLocale, QTranslator

CONTEXT = "Tarvo"
FOLDER = os.path.join(os.path.dirname(__file__), "i18n")
_installed = []


def tr(text):
    """text (French, a literal: tests/qgis/test_translations.py finds every
    call) in QGIS's language."""
    return QCoreApplication.translate(CONTEXT, text)


def qgis_language():
    """The two-letter language QGIS shows itself in: the language chosen in
    its options when the user overrides the system's, else the system's."""
    locale = QgsApplication.locale() if hasattr(QgsApplication, "locale") else ""
    if not locale:
        settings = QgsSettings()
        if settings.value("locale/overrideFlag", False, type=bool):
            locale = settings.value("locale/userLocale", "")
        locale = locale or QLocale.system().name()
    return (locale or "fr")[:2].lower()


def install_translator(language=None):
    """Loads i18n/tarvo_<language>.qm when there is one (French needs none);
    returns the language installed, or None."""
    remove_translator()
    language = language or qgis_language()
    path = os.path.join(FOLDER, "tarvo_{}.qm".format(language))
    if language == "fr" or not os.path.isfile(path):
        return None
    translator = QTranslator()
    if not translator.load(path):
        return None
    QCoreApplication.installTranslator(translator)
    _installed.append(translator)
    return language


def remove_translator():
    while _installed:
        QCoreApplication.removeTranslator(_installed.pop())
