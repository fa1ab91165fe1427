# SPDX-License-Identifier: MIT
"""How the plugin copies a QGIS layer the programs cannot read from its
source: a GeoPackage layer keeping every field name whole (names alike but
for case told apart, as SQLite compares them), their types and NULLs, Z and
M, the features' order and their rings' direction; a mix of kinds in one
layer."""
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
# bytes, two alike in their first 10 bytes; and the kinds it holds.
FIELDS = (
    ("Libellé", QVariant.String),
    ("commune_de_naissance", QVariant.String),
    ("commune_de_residence", QVariant.String),
    ("nombre", QVariant.Int),
    ("releve", QVariant.DateTime),
    ("bati", QVariant.Bool),
)
ROWS = (
    ("Église", "Cœur-de-Ville", "Saint-Étienne", 7, QDateTime(2024, 3, 1, 8, 30), True),
    ("Moulin à eau", "Noël", "Cap d'Agde", None, QDateTime(2025, 12, 24, 18, 0), None),
)
# A counterclockwise outer ring with Z and M, and a clockwise one: both
# directions must survive.
POLYGONS = (
    "PolygonZM ((0 0 5 1, 10 0 5 2, 10 10 5 3, 0 10 5 4, 0 0 5 1))",
    "PolygonZM ((20 0 1 1, 20 10 1 2, 30 10 1 3, 30 0 1 4, 20 0 1 1))",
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

    def test_polygons_keep_names_kinds_nulls_z_m_and_rings(self):
        layer = memory_layer("PolygonZM", "parcelles", FIELDS, ROWS, POLYGONS)
        exported = self.export(layer)
        self.assertEqual(exported.argument, os.path.join(self.folder, "couche.gpkg"))
        self.assertEqual((exported.layer_name, exported.copied), ("couche", True))
        copy = support.vector_layer(exported.argument)
        self.assertEqual([(f.name(), f.type()) for f in copy.fields()][1:], list(FIELDS))
        self.assertEqual([exported.written_name(name) for name, _kind in FIELDS], [name for name, _kind in FIELDS])
        rows = support.layer_rows(exported.argument)
        self.assertEqual(len(rows), len(ROWS))
        for (attributes, wkt), row, polygon in zip(rows, ROWS, POLYGONS):
            for (name, _kind), value in zip(FIELDS, row):
                if value is None:
                    self.assertTrue(is_null(attributes[name]), name)
                else:
                    self.assertEqual(attributes[name], value, name)
            self.assertEqual(wkt, QgsGeometry.fromWkt(polygon).asWkt(17))

    def test_a_mix_of_kinds_goes_to_one_layer_in_its_order(self):
        geometries = ({"type": "Point", "coordinates": [1, 2]},
                      {"type": "LineString", "coordinates": [[0, 0], [5, 5], [10, 0]]},
                      {"type": "Polygon", "coordinates": [[[0, 0], [0, 4], [4, 4], [0, 0]]]})
        names = ("Église", "Moulin à eau", "Noël")
        layer = geojson_layer(self.folder, [
            {"type": "Feature", "properties": {"Libellé": name}, "geometry": geometry}
            for name, geometry in zip(names, geometries)])  # fmt: skip
        exported = self.export(layer)
        rows = support.layer_rows(exported.argument)
        expected = [QgsGeometry.fromWkt(json_wkt).asWkt(17) for json_wkt in
                    ("Point (1 2)", "LineString (0 0, 5 5, 10 0)", "Polygon ((0 0, 0 4, 4 4, 0 0))")]
        self.assertEqual([wkt for _attributes, wkt in rows], expected)
        self.assertEqual([a["Libellé"] for a, _wkt in rows], list(names))

    def test_names_alike_but_for_case_and_the_copys_own_columns_stay_fields(self):
        # SQLite compares column names ignoring case; the copy's feature id
        # and geometry columns take other names than the layer's fields.
        fields = (("Nom", QVariant.String), ("nom", QVariant.String), ("fid", QVariant.String),
                  ("geom", QVariant.String))  # fmt: skip
        layer = memory_layer("Point", "puits", fields, [("A", "b", "c", "d")], ["Point (1 2)"])
        exported = self.export(layer)
        written = [exported.written_name(name) for name, _kind in fields]
        self.assertEqual(written, ["Nom", "nom_1", "fid", "geom"])
        ((attributes, wkt),) = support.layer_rows(exported.argument)
        self.assertEqual([attributes[name] for name in written], ["A", "b", "c", "d"])
        self.assertEqual(wkt, "Point (1 2)")

    def test_skipped_fields_are_left_out(self):
        layer = memory_layer("PolygonZM", "parcelles", FIELDS, ROWS, POLYGONS)
        exported = self.export(layer, skipped=[0, 3])
        names = support.vector_layer(exported.argument).fields().names()[1:]
        self.assertEqual(names, [n for n, _kind in FIELDS if n not in ("Libellé", "nombre")])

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
                self.assertEqual([wkt for _a, wkt in support.layer_rows(exported.argument)],
                                 [QgsGeometry.fromWkt(w).asWkt(17) for w in expected])


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
