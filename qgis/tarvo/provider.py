# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: the Processing provider holding the two algorithms.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

from qgis.core import QgsProcessingProvider

from . import programs
from .mover_algorithm import MoverAlgorithm
from .pairing_algorithm import PairingAlgorithm


class TarvoProvider(QgsProcessingProvider):
    def id(self):
        return "tarvo"

    def name(self):
        return "Tarvo"

    def longName(self):  # noqa: N802
        return "Tarvo : mise a jour geometrique des plans parcellaires"

    def load(self):
        programs.register_settings(self.name())
        self.refreshAlgorithms()
        return True

    def unload(self):
        programs.remove_settings()

    def loadAlgorithms(self):  # noqa: N802
        self.addAlgorithm(PairingAlgorithm())
        self.addAlgorithm(MoverAlgorithm())
