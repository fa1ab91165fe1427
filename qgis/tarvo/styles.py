# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: how the results are drawn when loaded: the deformation
# vectors as arrows, the check layers by status.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

from qgis.core import (
    QgsArrowSymbolLayer,
    QgsCategorizedSymbolRenderer,
    QgsFillSymbol,
    QgsLineSymbol,
    QgsProcessingLayerPostProcessorInterface,
    QgsRendererCategory,
    QgsSingleSymbolRenderer,
    QgsSymbol,
    QgsVectorLayer,
)
from qgis.PyQt.QtGui import QColor

VECTORS = "vecteurs"
CHECK = "controle"
STATUS_FIELD = "statut"
# Status written by the programs -> colour.
STATUS_COLOURS = {
    "appariee": "#1e8449",
    "deplace": "#1e8449",
    "endommagee": "#e67e22",
    "incomplet": "#e67e22",
    "a cheval": "#e67e22",
    "echec": "#c0392b",
    "sans correspondance": "#8e44ad",
    "sans cle": "#8e44ad",
    "dupliquee": "#2e86c1",
    "hors feuilles": "#7f8c8d",
}
OTHER_COLOUR = "#34495e"


def arrow_symbol(colour="#c0392b"):
    arrow = QgsArrowSymbolLayer()
    arrow.setIsCurved(False)
    arrow.setIsRepeated(False)
    arrow.setArrowWidth(0.4)
    arrow.setArrowStartWidth(0.4)
    arrow.setHeadLength(1.8)
    arrow.setHeadThickness(1.2)
    arrow.subSymbol().setColor(QColor(colour))
    symbol = QgsLineSymbol()
    symbol.changeSymbolLayer(0, arrow)
    return symbol


def status_symbol(layer, status):
    symbol = QgsSymbol.defaultSymbol(layer.geometryType())
    colour = QColor(STATUS_COLOURS.get(status, OTHER_COLOUR))
    if isinstance(symbol, QgsFillSymbol):
        fill = QColor(colour)
        fill.setAlpha(90)
        symbol.setColor(fill)
        symbol.symbolLayer(0).setStrokeColor(colour)
    else:
        symbol.setColor(colour)
    return symbol


def apply_style(layer, kind):
    """Draws layer as a result of kind VECTORS or CHECK."""
    if kind == VECTORS:
        layer.setRenderer(QgsSingleSymbolRenderer(arrow_symbol()))
    elif kind == CHECK and layer.fields().indexOf(STATUS_FIELD) >= 0:
        index = layer.fields().indexOf(STATUS_FIELD)
        statuses = sorted(str(v) for v in layer.uniqueValues(index) if v is not None)
        categories = [QgsRendererCategory(s, status_symbol(layer, s), s) for s in statuses]
        layer.setRenderer(QgsCategorizedSymbolRenderer(STATUS_FIELD, categories))
    layer.triggerRepaint()


class StylePostProcessor(QgsProcessingLayerPostProcessorInterface):
    """Styles a result when Processing loads it into the project."""

    def __init__(self, kind):
        super().__init__()
        self.kind = kind

    def postProcessLayer(self, layer, context, feedback):  # noqa: N802
        if isinstance(layer, QgsVectorLayer):
            apply_style(layer, self.kind)


# Processing keeps a plain pointer to the post-processors: they live here.
_KEPT = []


def post_processor(kind):
    processor = StylePostProcessor(kind)
    _KEPT.append(processor)
    return processor
