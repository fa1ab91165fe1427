# SPDX-License-Identifier: MIT
"""How the plugin writes a QGIS layer for the programs: a UTF-8 shapefile
with its .cpg when it holds one kind of geometry, a Windows-1252 MIF/MID
when it mixes kinds; names that the format keeps, values and order kept,
rings in their own direction, Z dropped."""
import json
import os
import shutil
import tempfile
import unittest

import qgis_test_support as support
from qgis.core import (
    QgsFeature,
    QgsField,
    QgsGeometry,
    QgsProcessingContext,
    QgsProcessingFeedback,
    QgsVectorLayer,
)
from qgis.PyQt.QtCore import QDateTime, QVariant

ARGS = support.arguments()

# Field names as a GeoPackage may hold them: accents, longer than dBASE's 10
# bytes, two alike in their first 10 bytes.
FIELDS = (
    ("Libellé", QVariant.String),
    ("commune_de_naissance", QVariant.String),
    ("commune_de_residence", QVariant.String),
    ("nombre", QVariant.Int),
    ("releve", QVariant.DateTime),
)
ROWS = (
    ("Église", "Cœur-de-Ville", "Saint-Étienne", 7, QDateTime(2024, 3, 1, 8, 30)),
    ("Moulin à eau", "Noël", "Cap d'Agde", None, QDateTime(2025, 12, 24, 18, 0)),
)
# A counterclockwise outer ring with Z, and a clockwise one: both directions
# must survive the shapefile.
POLYGONS = (
    "PolygonZ ((0 0 5, 10 0 5, 10 10 5, 0 10 5, 0 0 5))",
    "PolygonZ ((20 0 1, 20 10 1, 30 10 1, 30 0 1, 20 0 1))",
)


def memory_layer(geometry_type, name, fields, rows, wkts):
    layer = QgsVectorLayer(geometry_type + "?crs=EPSG:2154", name, "memory")
    provider = layer.dataProvider()
    provider.addAttributes([QgsField(field_name, kind) for field_name, kind in fields])
    layer.updateFields()
    features = []
    for row, wkt in zip(rows, wkts):
        feature = QgsFeature(layer.fields())
        feature.setAttributes(list(row))
        feature.setGeometry(QgsGeometry.fromWkt(wkt))
        features.append(feature)
    if not provider.addFeatures(features):
        raise AssertionError("memory layer refused its features")
    return layer


def flat_wkt(wkt, multi=False):
    geometry = QgsGeometry.fromWkt(wkt)
    geometry.get().dropZValue()
    if multi:
        geometry.convertToMultiType()
    return geometry.asWkt(17)


def is_null(value):
    return value is None or (isinstance(value, QVariant) and value.isNull())


def geojson_layer(folder, features):
    """A GeoJSON file mixing kinds of geometry, as GDAL gives it to QGIS."""
    path = os.path.join(folder, "melange.geojson")
    with open(path, "w", encoding="utf-8") as out:
        json.dump({"type": "FeatureCollection", "features": features}, out, ensure_ascii=False)
    return support.vector_layer(path)


class LayerExportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.start_qgis(ARGS)
        from tarvo.layer_export import export_layer

        cls.export_layer = staticmethod(export_layer)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvo-qgis-export-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def export(self, layer, skipped=()):
        return self.export_layer(layer, self.folder, "couche", QgsProcessingContext(), QgsProcessingFeedback(), skipped)

    def test_polygons_go_to_a_utf8_shapefile_with_names_it_keeps(self):
        layer = memory_layer("PolygonZ", "parcelles", FIELDS, ROWS, POLYGONS)
        exported = self.export(layer)
        self.assertEqual(exported.path, os.path.join(self.folder, "couche.shp"))
        with open(os.path.join(self.folder, "couche.cpg"), encoding="ascii") as cpg:
            self.assertEqual(cpg.read().strip().upper(), "UTF-8")
        written = [exported.written_name(name) for name, _kind in FIELDS]
        self.assertEqual(len({name.lower() for name in written}), len(FIELDS))
        for name in written:
            self.assertLessEqual(len(name.encode("utf-8")), 10, name)
        rows = support.layer_rows(exported.path)
        self.assertEqual(len(rows), len(ROWS))
        for (attributes, wkt), row, polygon in zip(rows, ROWS, POLYGONS):
            self.assertEqual(list(attributes), written)
            self.assertEqual(attributes[written[0]], row[0])
            self.assertEqual(attributes[written[1]], row[1])
            self.assertEqual(attributes[written[2]], row[2])
            if row[3] is None:
                self.assertTrue(is_null(attributes[written[3]]))
            else:
                self.assertEqual(attributes[written[3]], row[3])
            self.assertEqual(attributes[written[4]], row[4].toString("yyyy-MM-ddTHH:mm:ss"))
            self.assertEqual(wkt, flat_wkt(polygon, multi=True))

    def test_a_mix_of_kinds_goes_to_mif_in_its_order(self):
        geometries = ({"type": "Point", "coordinates": [1, 2]},
                      {"type": "LineString", "coordinates": [[0, 0], [5, 5], [10, 0]]},
                      {"type": "Polygon", "coordinates": [[[0, 0], [0, 4], [4, 4], [0, 0]]]})
        names = ("Église", "Moulin à eau", "Noël")
        layer = geojson_layer(self.folder, [
            {"type": "Feature", "properties": {"Libellé": name}, "geometry": geometry}
            for name, geometry in zip(names, geometries)])  # fmt: skip
        exported = self.export(layer)
        self.assertEqual(exported.path, os.path.join(self.folder, "couche.mif"))
        with open(exported.path, "rb") as mif:
            self.assertIn(b'Charset "WindowsLatin1"', mif.read())
        rows = support.layer_rows(exported.path)
        expected = [QgsGeometry.fromWkt(json_wkt).asWkt(17) for json_wkt in
                    ("Point (1 2)", "LineString (0 0, 5 5, 10 0)", "Polygon ((0 0, 0 4, 4 4, 0 0))")]
        self.assertEqual([wkt for _attributes, wkt in rows], expected)
        self.assertEqual([a[exported.written_name("Libellé")] for a, _wkt in rows], list(names))

    def test_skipped_fields_are_left_out(self):
        layer = memory_layer("PolygonZ", "parcelles", FIELDS, ROWS, POLYGONS)
        exported = self.export(layer, skipped=[0, 3])
        names = support.vector_layer(exported.path).fields().names()
        self.assertEqual(names, [exported.written_name(n) for n, _kind in FIELDS if n not in ("Libellé", "nombre")])

    def test_file_stems_from_layer_names(self):
        from tarvo.layer_export import file_stem

        cases = (("bâtiments", "batiments"), ("Cœur de ville (2024)", "Coeur_de_ville_2024"),
                 ("objets", "objets"), ("", "couche"), ("東京", "couche"))  # fmt: skip
        for name, expected in cases:
            self.assertEqual(file_stem(name, "couche"), expected, name)

    def test_points_stay_single_unless_some_are_multiple(self):
        cases = ((("Point (1 2)", "Point (3 4)"), ["Point (1 2)", "Point (3 4)"]),
                 (("Point (1 2)", "MultiPoint ((3 4),(5 6))"), ["MultiPoint ((1 2))", "MultiPoint ((3 4),(5 6))"]))
        for wkts, expected in cases:
            with self.subTest(wkts=wkts):
                layer = memory_layer("Point", "puits", FIELDS[3:4], [(1,), (2,)], wkts)
                exported = self.export(layer)
                self.assertTrue(exported.path.endswith(".shp"))
                self.assertEqual([wkt for _a, wkt in support.layer_rows(exported.path)],
                                 [QgsGeometry.fromWkt(w).asWkt(17) for w in expected])


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
