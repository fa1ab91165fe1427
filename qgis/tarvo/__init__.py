# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: the parcel pairing and the layer mover as Processing algorithms.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.


def classFactory(iface):  # noqa: N802 (name required by QGIS)
    from .tarvo_plugin import TarvoPlugin

    return TarvoPlugin(iface)
