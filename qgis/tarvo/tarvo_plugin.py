# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: the plugin entry, which only registers the Processing provider.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

from qgis.core import QgsApplication

from .i18n import install_translator, remove_translator
from .provider import TarvoProvider


class TarvoPlugin:
    def __init__(self, iface):
        self.iface = iface
        self.provider = None

    # Called by QGIS before initGui, and also when it runs without a GUI
    # (qgis_process), so that the algorithms exist there too.
    def initProcessing(self):  # noqa: N802
        if self.provider is None:
            install_translator()
            self.provider = TarvoProvider()
            QgsApplication.processingRegistry().addProvider(self.provider)

    def initGui(self):  # noqa: N802
        self.initProcessing()

    def unload(self):
        if self.provider is not None:
            QgsApplication.processingRegistry().removeProvider(self.provider)
            self.provider = None
        remove_translator()
