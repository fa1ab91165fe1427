# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: copies a QGIS layer the programs cannot read from its own
# source (a memory layer, a filter, a selection...) into a GeoPackage, which
# keeps every field name whole and its type, text in UTF-8, Z and M.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import json
import os
import re
import unicodedata
from dataclasses import dataclass, field

from qgis.core import (
    QgsFeature,
    QgsFeatureRequest,
    QgsField,
    QgsFields,
    QgsProcessingException,
    QgsVectorFileWriter,
    QgsWkbTypes,
    NULL,
)
from qgis.PyQt.QtCore import QDate, QDateTime, Qt, QTime, QVariant

from .i18n import tr
from .layer_source import ProgramInput

GEOPACKAGE = "GPKG"
GEOPACKAGE_EXTENSION = ".gpkg"
# The feature id and geometry columns of the copy, renamed when a field of
# the layer has the name (a field is never turned into either).
FID_COLUMN = "fid"
GEOMETRY_COLUMN = "geom"

# Types a GeoPackage holds as they are; any other goes as text (a list or a
# map as JSON).
_KEPT_TYPES = (
    QVariant.Int,
    QVariant.LongLong,
    QVariant.Double,
    QVariant.String,
    QVariant.Date,
    QVariant.DateTime,
    QVariant.Bool,
)

_SINGLE_TYPES = {
    QgsWkbTypes.PointGeometry: QgsWkbTypes.Point,
    QgsWkbTypes.LineGeometry: QgsWkbTypes.LineString,
    QgsWkbTypes.PolygonGeometry: QgsWkbTypes.Polygon,
}


@dataclass
class _GeometryScan:
    kinds: set = field(default_factory=set)  # QgsWkbTypes.GeometryType
    multi: bool = False


# Letters of French names that have no accent to drop.
_LIGATURES = str.maketrans({"œ": "oe", "Œ": "OE", "æ": "ae", "Æ": "AE", "ß": "ss"})


def file_stem(name, fallback):
    """A file name from a layer name, as the moved layer is named after its
    input layer: ASCII letters (accents dropped), digits, '-' and '_' only,
    which every system and the programs' paths take."""
    spelt = (name or "").translate(_LIGATURES)
    letters = "".join(c for c in unicodedata.normalize("NFKD", spelt) if not unicodedata.combining(c))
    stem = re.sub(r"[^A-Za-z0-9_-]+", "_", letters).strip("_")
    return stem or fallback


def _scan_geometries(source, feedback):
    scan = _GeometryScan()
    request = QgsFeatureRequest().setNoAttributes()
    for feature in source.getFeatures(request):
        if feedback.isCanceled():
            break
        geometry = feature.geometry()
        if geometry.isNull() or geometry.isEmpty():
            continue
        scan.kinds.add(QgsWkbTypes.geometryType(geometry.wkbType()))
        scan.multi = scan.multi or QgsWkbTypes.isMultiType(geometry.wkbType())
    return scan


def _layer_geometry_type(scan, source_type):
    """One kind of geometry (multi when any feature is), with the source's Z
    and M; a mix of kinds is a layer of any geometry."""
    if len(scan.kinds) != 1:
        return QgsWkbTypes.Unknown
    kind = next(iter(scan.kinds))
    single = _SINGLE_TYPES.get(kind)
    if single is None:
        return QgsWkbTypes.Unknown
    wkb = QgsWkbTypes.multiType(single) if scan.multi else single
    if QgsWkbTypes.hasZ(source_type):
        wkb = QgsWkbTypes.addZ(wkb)
    if QgsWkbTypes.hasM(source_type):
        wkb = QgsWkbTypes.addM(wkb)
    return wkb


def _free_name(base, taken):
    """base, or base_N, not in taken (compared ignoring case, as SQLite
    compares column names); the name is then taken."""
    candidate, number = base, 1
    while candidate.lower() in taken:
        candidate = "{}_{}".format(base, number)
        number += 1
    taken.add(candidate.lower())
    return candidate


def _written_fields(fields, skipped):
    """The copy's fields, their names by the layer's, and for each written
    field its index in the layer and whether its value goes as text."""
    written, names, kept = QgsFields(), {}, []
    taken = set()
    for index, source_field in enumerate(fields):
        if index in skipped:
            continue
        name = _free_name(source_field.name(), taken)
        if source_field.type() in _KEPT_TYPES:
            out = QgsField(source_field)
            out.setName(name)
        else:
            out = QgsField(name, QVariant.String, "String")
        written.append(out)
        names[source_field.name()] = name
        kept.append((index, out.type() == QVariant.String and source_field.type() != QVariant.String))
    return written, names, kept, taken


def _as_text(value):
    if value is None or value == NULL:
        return None
    if isinstance(value, (QDateTime, QDate, QTime)):
        return value.toString(Qt.ISODate)
    if isinstance(value, (list, dict)):
        return json.dumps(value, ensure_ascii=False, default=str)
    return str(value)


def export_layer(source, folder, stem, context, feedback, skipped_fields=()):
    """Writes source (a QgsFeatureSource) as layer stem of folder/stem.gpkg
    and returns the ProgramInput naming it. Features keep their order,
    geometries their rings' direction, Z and M; every field keeps its name
    (made unique ignoring case) and its type, but for those a GeoPackage has
    not, written as text; skipped_fields (indices) are left out."""
    path = os.path.join(folder, stem + GEOPACKAGE_EXTENSION)
    fields, names, kept, taken = _written_fields(source.fields(), set(skipped_fields))
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName = GEOPACKAGE
    options.layerName = stem
    options.fileEncoding = "UTF-8"
    options.layerOptions = [
        "FID=" + _free_name(FID_COLUMN, taken),
        "GEOMETRY_NAME=" + _free_name(GEOMETRY_COLUMN, taken),
        # The programs read the layer once, front to back: no index to build.
        "SPATIAL_INDEX=NO",
    ]
    geometry_type = _layer_geometry_type(_scan_geometries(source, feedback), source.wkbType())
    writer = QgsVectorFileWriter.create(
        path, fields, geometry_type, source.sourceCrs(), context.transformContext(), options
    )
    if writer.hasError() != QgsVectorFileWriter.NoError:
        raise QgsProcessingException(tr("Écriture impossible de {} : {}").format(path, writer.errorMessage()))
    multi = QgsWkbTypes.isMultiType(geometry_type)
    for feature in source.getFeatures():
        if feedback.isCanceled():
            break
        values = feature.attributes()
        out = QgsFeature(fields)
        out.setAttributes([_as_text(values[index]) if to_text else values[index] for index, to_text in kept])
        geometry = feature.geometry()
        if not (geometry.isNull() or geometry.isEmpty()):
            if multi and not geometry.isMultipart():
                geometry.convertToMultiType()
            out.setGeometry(geometry)
        if not writer.addFeature(out):
            raise QgsProcessingException(tr("Écriture impossible de {} : {}").format(path, writer.errorMessage()))
    del writer  # closes the file
    return ProgramInput(path, stem, copied=True, field_names=names, message_names=(path,))
