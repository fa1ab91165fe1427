# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: writes a QGIS layer into a file the console programs read.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os
import re
import unicodedata
from contextlib import contextmanager
from dataclasses import dataclass, field

from osgeo import gdal

from qgis.core import (
    QgsFeature,
    QgsFeatureRequest,
    QgsField,
    QgsFields,
    QgsGeometry,
    QgsProcessingException,
    QgsVectorFileWriter,
    QgsWkbTypes,
    NULL,
)
from qgis.PyQt.QtCore import QDate, QDateTime, Qt, QTime, QVariant

from .i18n import tr

# Driver, extension, encoding of the file. A shapefile holds one kind of
# geometry; MIF/MID holds any mix. GDAL cannot declare UTF-8 in a MIF header,
# so MIF goes in Windows-1252, which it names "WindowsLatin1".
SHAPEFILE = ("ESRI Shapefile", ".shp", "UTF-8")
MIF = ("MapInfo MIF", ".mif", "CP1252")

# dBASE field names have 10 bytes; MIF column names 31 characters.
SHAPEFILE_NAME_BYTES = 10
MIF_NAME_CHARACTERS = 31
# dBASE character fields hold at most 254 bytes.
DBASE_TEXT_BYTES = 254

# Types the programs read back as they are; any other goes as text.
_KEPT_TYPES = (QVariant.Int, QVariant.LongLong, QVariant.Double, QVariant.String, QVariant.Date)

_SINGLE_TYPES = {
    QgsWkbTypes.PointGeometry: QgsWkbTypes.Point,
    QgsWkbTypes.LineGeometry: QgsWkbTypes.LineString,
    QgsWkbTypes.PolygonGeometry: QgsWkbTypes.Polygon,
}


@dataclass
class ExportedLayer:
    path: str
    # Name of each written field in the file, by its name in the layer.
    field_names: dict = field(default_factory=dict)
    # How the program's messages name this file: the user's layer.
    shown_as: str = ""

    def written_name(self, name):
        return self.field_names.get(name, name)


@dataclass
class _GeometryScan:
    kinds: set = field(default_factory=set)  # QgsWkbTypes.GeometryType
    multi: bool = False


# Letters of French names that have no accent to drop.
_LIGATURES = str.maketrans({"œ": "oe", "Œ": "OE", "æ": "ae", "Æ": "AE", "ß": "ss"})


def file_stem(name, fallback):
    """A file name from a layer name, as the moved layer is named after its
    input file: ASCII letters (accents dropped), digits, '-' and '_' only,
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


def _file_geometry_type(scan, file_format):
    if file_format is MIF:
        return QgsWkbTypes.Unknown
    # A shapefile's polylines and polygons hold several parts anyway.
    kind = next(iter(scan.kinds), QgsWkbTypes.PolygonGeometry)
    single = _SINGLE_TYPES.get(kind, QgsWkbTypes.Polygon)
    if kind == QgsWkbTypes.PointGeometry and not scan.multi:
        return single
    return QgsWkbTypes.multiType(single)


def _field_name(name, file_format, taken):
    """A name the format keeps as it is, unique ignoring case, so that the
    link attribute given to the program is the one in the file."""
    if file_format is SHAPEFILE:
        base = name.encode("utf-8")[:SHAPEFILE_NAME_BYTES].decode("utf-8", errors="ignore") or "champ"
        limit = SHAPEFILE_NAME_BYTES
    else:
        base = "".join(c if _mif_name_character(c) else "_" for c in name)[:MIF_NAME_CHARACTERS] or "champ"
        limit = MIF_NAME_CHARACTERS
    candidate, number = base, 1
    while candidate.lower() in taken:
        suffix = "_{}".format(number)
        candidate = base.encode("utf-8")[: limit - len(suffix)].decode("utf-8", errors="ignore") + suffix
        number += 1
    taken.add(candidate.lower())
    return candidate


def _mif_name_character(character):
    return character == "_" or (character.isalnum() and _encodable(character, MIF[2]))


def _written_fields(fields, skipped, file_format):
    written, names, kept = QgsFields(), {}, []
    taken = set()
    for index, source_field in enumerate(fields):
        if index in skipped:
            continue
        name = _field_name(source_field.name(), file_format, taken)
        if source_field.type() in _KEPT_TYPES:
            out = QgsField(source_field)
            out.setName(name)
            if out.type() == QVariant.String and not 0 < out.length() <= DBASE_TEXT_BYTES:
                out.setLength(DBASE_TEXT_BYTES)
        else:
            out = QgsField(name, QVariant.String, "String", DBASE_TEXT_BYTES)
        written.append(out)
        names[source_field.name()] = name
        kept.append((index, out.type() == QVariant.String and source_field.type() != QVariant.String))
    return written, names, kept


def _as_text(value):
    if value is None or value == NULL:
        return None
    if isinstance(value, (QDateTime, QDate, QTime)):
        return value.toString(Qt.ISODate)
    return str(value)


def _flat_geometry(geometry, multi):
    flat = QgsGeometry(geometry)
    if QgsWkbTypes.hasZ(flat.wkbType()):
        flat.get().dropZValue()
    if QgsWkbTypes.hasM(flat.wkbType()):
        flat.get().dropMValue()
    if multi and not flat.isMultipart():
        flat.convertToMultiType()
    return flat


@contextmanager
def _rings_as_stored():
    """The programs walk each ring in its stored direction and the deformation
    they compute follows it; GDAL would turn outer rings clockwise in a
    shapefile, so it is told to keep them as the layer holds them, as the
    console programs see the layer's own file. The programs' reader takes
    rings as they come, whatever their direction."""
    option = "SHAPE_REWIND_ON_WRITE"
    previous = gdal.GetThreadLocalConfigOption(option, None)
    gdal.SetThreadLocalConfigOption(option, "NO")
    try:
        yield
    finally:
        gdal.SetThreadLocalConfigOption(option, previous)


def export_layer(source, folder, stem, context, feedback, skipped_fields=()):
    """Writes source (a QgsFeatureSource) as folder/stem.shp in UTF-8 with its
    .cpg, or as folder/stem.mif when a shapefile cannot hold it (a mix of
    points, lines and polygons). Features keep their order and their rings'
    direction, geometries lose Z and M; skipped_fields (indices) are left
    out."""
    with _rings_as_stored():
        return _write_layer(source, folder, stem, context, feedback, skipped_fields)


def _write_layer(source, folder, stem, context, feedback, skipped_fields):
    scan = _scan_geometries(source, feedback)
    file_format = MIF if len(scan.kinds) > 1 else SHAPEFILE
    driver, extension, encoding = file_format
    path = os.path.join(folder, stem + extension)
    fields, names, kept = _written_fields(source.fields(), set(skipped_fields), file_format)
    geometry_type = _file_geometry_type(scan, file_format)
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName = driver
    if file_format is MIF:
        # GDAL recodes the values and names the charset in the header; QGIS
        # hands it UTF-8.
        options.fileEncoding = "UTF-8"
        options.layerOptions = ["ENCODING=" + encoding]
    else:
        options.fileEncoding = encoding
    writer = QgsVectorFileWriter.create(
        path, fields, geometry_type, source.sourceCrs(), context.transformContext(), options
    )
    if writer.hasError() != QgsVectorFileWriter.NoError:
        raise QgsProcessingException(tr("Écriture impossible de {} : {}").format(path, writer.errorMessage()))
    multi = QgsWkbTypes.isMultiType(geometry_type)
    unencodable = 0
    for feature in source.getFeatures():
        if feedback.isCanceled():
            break
        values = feature.attributes()
        row = [_as_text(values[index]) if to_text else values[index] for index, to_text in kept]
        if file_format is MIF:
            unencodable += sum(1 for v in row if isinstance(v, str) and not _encodable(v, encoding))
        out = QgsFeature(fields)
        out.setAttributes(row)
        geometry = feature.geometry()
        if not (geometry.isNull() or geometry.isEmpty()):
            out.setGeometry(_flat_geometry(geometry, multi))
        if not writer.addFeature(out):
            raise QgsProcessingException(tr("Écriture impossible de {} : {}").format(path, writer.errorMessage()))
    del writer  # closes the file
    if unencodable:
        feedback.pushWarning(
            tr("{} valeurs de {} ont des caractères absents de Windows-1252, remplacés").format(unencodable, stem)
        )
    return ExportedLayer(path, names)


def _encodable(text, encoding):
    try:
        text.encode(encoding)
        return True
    except UnicodeEncodeError:
        return False
