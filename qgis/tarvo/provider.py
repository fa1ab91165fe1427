# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: the Processing provider holding the two algorithms.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from . import programs
from .i18n import tr
from .mover_algorithm import MoverAlgorithm
from .pairing_algorithm import PairingAlgorithm
from .update_algorithm import UpdateAlgorithm

ICON = os.path.join(os.path.dirname(__file__), "icon.svg")


class TarvoProvider(QgsProcessingProvider):
    def id(self):
        return "tarvo"

    def name(self):
        return "Tarvo"

    def longName(self):  # noqa: N802
        return tr("Tarvo : mise à jour géométrique des plans parcellaires")

    def icon(self):
        return QIcon(ICON)

    def svgIconPath(self):  # noqa: N802
        return ICON

    def load(self):
        programs.register_settings(self.name())
        self.refreshAlgorithms()
        return True

    def unload(self):
        programs.remove_settings()

    def loadAlgorithms(self):  # noqa: N802
        self.addAlgorithm(PairingAlgorithm())
        self.addAlgorithm(MoverAlgorithm())
        self.addAlgorithm(UpdateAlgorithm())
