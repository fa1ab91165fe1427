# SPDX-License-Identifier: MIT
"""What the programs are given for a QGIS layer: a layer GDAL reads as QGIS
shows it goes as it is (its file and layer name, no copy), any other is
copied into a temporary GeoPackage; either way field names longer than a
shapefile's ("identifiant", "durabilite") come back whole with their types
and NULLs, in the format of the destination, and the programs' messages
name the user's layer rather than a file or a copy."""
import os
import shlex
import shutil
import tempfile
import unittest

import qgis_test_support as support
from osgeo import gdal, ogr
from qgis.core import (
    QgsFeatureRequest,
    QgsField,
    QgsProcessingContext,
    QgsProcessingException,
    QgsProcessingFeatureSourceDefinition,
    QgsProcessingUtils,
    QgsProject,
    QgsVectorLayer,
    QgsCoordinateReferenceSystem,
    NULL,
)
from qgis.PyQt.QtCore import QDate, QDateTime, QVariant

ARGS = support.arguments()
# Names a shapefile would cut to "identifian" and "durabilit".
LINK = "identifiant"
OBJECT_FIELDS = ("identifiant", "durabilite", "hauteur_au_faitage", "releve_le", "bati_en_dur")
# (field of the sample, its name in the test's GeoPackage)
RENAMED = {"parcelles_avant": ("IDU", LINK), "parcelles_apres": ("IDU", LINK), "objets": ("NUM", "identifiant")}


def input_options(command, options):
    """The values of options in a command line."""
    words = shlex.split(command)
    return [words[i + 1] for i, word in enumerate(words[:-1]) if word in options]


def long_name_geopackage(path):
    """The sample in a GeoPackage whose fields have long names: the parcels'
    link "identifiant", and for the layer to move an integer "identifiant",
    a date "durabilite" (NULL on every other feature), a real
    "hauteur_au_faitage", a date-time "releve_le" and a boolean
    "bati_en_dur" (NULL on every third feature)."""
    support.sample_geopackage(ARGS, path)
    dataset = ogr.Open(path, update=1)
    for layer_name, (old, new) in RENAMED.items():
        layer = dataset.GetLayerByName(layer_name)
        index = layer.GetLayerDefn().GetFieldIndex(old)
        definition = ogr.FieldDefn(new, layer.GetLayerDefn().GetFieldDefn(index).GetType())
        assert layer.AlterFieldDefn(index, definition, ogr.ALTER_NAME_FLAG) == 0
    objects = dataset.GetLayerByName("objets")
    assert objects.CreateField(ogr.FieldDefn("durabilite", ogr.OFTDate)) == 0
    assert objects.CreateField(ogr.FieldDefn("hauteur_au_faitage", ogr.OFTReal)) == 0
    assert objects.CreateField(ogr.FieldDefn("releve_le", ogr.OFTDateTime)) == 0
    boolean = ogr.FieldDefn("bati_en_dur", ogr.OFTInteger)
    boolean.SetSubType(ogr.OFSTBoolean)
    assert objects.CreateField(boolean) == 0
    for number, feature in enumerate(list(objects)):
        if number % 2 == 0:
            feature.SetField("durabilite", "2031/0{}/15".format(1 + number % 9))
        feature.SetField("hauteur_au_faitage", 3.25 + number)
        feature.SetField("releve_le", "2024/03/0{} 08:30:00".format(1 + number % 9))
        if number % 3:
            feature.SetField("bati_en_dur", number % 3 - 1)
        assert objects.SetFeature(feature) == 0
    dataset = None
    # Its polygons alone, which a shapefile can hold.
    options = gdal.VectorTranslateOptions(format="GPKG", accessMode="update", layerName="batiments", layers=["objets"],
                                          where="ST_GeometryType(geom) IN ('POLYGON', 'MULTIPOLYGON')")
    assert gdal.VectorTranslate(path, path, options=options) is not None


def field_kinds(layer):
    return [(f.name(), f.type()) for f in layer.fields() if f.name() != "fid"]


def as_kind(value, source_kind, kind):
    """A value of the layer to move (of source_kind) as a format of fewer
    kinds holds it (kind)."""
    if source_kind == QVariant.Bool and kind == QVariant.String:
        # MIF/MID logicals, which GDAL reads as text, and no NULL.
        return "" if value == NULL else "T" if value else "F"
    if value == NULL:
        return value
    if kind == QVariant.DateTime and isinstance(value, QDate):
        return QDateTime(value)
    if kind == QVariant.Date and isinstance(value, QDateTime):
        return value.date()
    if kind == QVariant.Int and isinstance(value, bool):
        return int(value)
    return value


def attribute_rows(layer):
    names = [name for name, _kind in field_kinds(layer)]
    return [tuple(feature[name] for name in names) for feature in layer.getFeatures()]


class LayerSourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.start_qgis(ARGS)
        import processing

        cls.processing = processing
        cls.folder = tempfile.mkdtemp(prefix="tarvo-qgis-sources-")
        cls.gpkg = os.path.join(cls.folder, "cadastre.gpkg")
        long_name_geopackage(cls.gpkg)
        feedback = support.RecordingFeedback()
        cls.pairs = cls.processing.run("tarvo:apparier", {
            "AVANT": support.gpkg_layer(cls.gpkg, "parcelles_avant"), "LIEN_AVANT": LINK,
            "APRES": support.gpkg_layer(cls.gpkg, "parcelles_apres"), "LIEN_APRES": LINK,
            "VECTEURS": os.path.join(cls.folder, "paires", "vecteurs.gpkg"),
            "POLYGONES_APPARIES": os.path.join(cls.folder, "paires", "polygones.gpkg")},
            context=QgsProcessingContext(), feedback=feedback)  # fmt: skip
        cls.pairing_command = feedback.commands[0]

    @classmethod
    def tearDownClass(cls):
        QgsProject.instance().removeAllMapLayers()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def layer(self, name):
        return support.gpkg_layer(self.gpkg, name)

    def layer_of_own_file(self, name, file_name):
        """A layer of a copy of the GeoPackage, for a filter or edits: QGIS
        3.22 opens a second connection for them, which then fails other
        layers of the file opened in this process ("unable to open database
        file")."""
        path = os.path.join(self.folder, file_name + ".gpkg")
        shutil.copyfile(self.gpkg, path)
        return support.gpkg_layer(path, name)

    def move(self, layer, destination, **more):
        feedback = support.RecordingFeedback()
        context = QgsProcessingContext()
        context.setProject(QgsProject.instance())
        result = self.processing.run("tarvo:deplacer", dict({
            "PARCELLES": support.vector_layer(self.pairs["POLYGONES_APPARIES"]), "FEUILLES": self.layer("feuilles"),
            "COUCHE": layer, "COUCHE_DEPLACEE": destination if destination.startswith("ogr:")
            else os.path.join(self.folder, destination)}, **more),
            context=context, feedback=feedback)  # fmt: skip
        self.assertEqual(len(feedback.commands), 1)
        return result, feedback.commands[0]

    def assertNoCopy(self, command, options):  # noqa: N802
        temporary = QgsProcessingUtils.tempFolder()
        for value in input_options(command, options):
            self.assertFalse(value.startswith(temporary), command)
            self.assertTrue(value.startswith(self.gpkg) or value.startswith(self.folder), command)

    def test_geopackage_layers_go_as_they_are(self):
        self.assertEqual(input_options(self.pairing_command, ("--i", "--o")),
                         [self.gpkg + "|layername=parcelles_avant", self.gpkg + "|layername=parcelles_apres"])
        self.assertEqual(input_options(self.pairing_command, ("--a", "--b")), [LINK, LINK])
        self.assertEqual(input_options(self.pairing_command, ("--format",)), ["GPKG"])
        _result, command = self.move(self.layer("objets"), os.path.join("direct", "objets.gpkg"))
        self.assertEqual(input_options(command, ("--i",)), [self.gpkg + "|layername=objets"])
        self.assertEqual(input_options(command, ("--p",)), [self.pairs["POLYGONES_APPARIES"] + "|layername=parcelles_poly"])
        self.assertNoCopy(command, ("--p", "--f", "--i"))

    def test_fields_come_back_whole_in_the_format_chosen(self):
        source = self.layer("batiments")
        self.assertEqual([n for n, _k in field_kinds(source)], ["NATURE"] + list(OBJECT_FIELDS))
        kinds = field_kinds(source)
        # (destination, what the format keeps of the field names and kinds)
        cases = (("objets.gpkg", kinds),
                 ("objets.geojson", kinds),
                 # FlatGeobuf has dates with times only.
                 ("objets.fgb", [(n, QVariant.DateTime if k == QVariant.Date else k) for n, k in kinds]),
                 # GDAL reads MIF/MID logicals as text.
                 ("objets.mif", [(n, QVariant.String if k == QVariant.Bool else k) for n, k in kinds]),
                 # A shapefile cuts names to 10 bytes, has dates without
                 # times, and logicals QGIS reads as integers.
                 ("objets.shp", [("NATURE", QVariant.String), ("identifian", QVariant.Int),
                                 ("durabilite", QVariant.Date), ("hauteur_au", QVariant.Double),
                                 ("releve_le", QVariant.Date), ("bati_en_du", QVariant.Int)]))  # fmt: skip
        self.assertEqual([k for _n, k in kinds[3:]], [QVariant.Double, QVariant.DateTime, QVariant.Bool])
        for destination, kept in cases:
            with self.subTest(destination):
                result, command = self.move(source, os.path.join("formats", destination))
                self.assertNoCopy(command, ("--i",))
                moved = support.vector_layer(result["COUCHE_DEPLACEE"])
                self.assertEqual(field_kinds(moved), kept)
                wanted = [tuple(as_kind(v, source_kind, kind) for v, (_n, source_kind), (_m, kind) in zip(row, kinds, kept))
                          for row in attribute_rows(source)]  # fmt: skip
                self.assertTrue(any(value == NULL for row in wanted for value in row))
                self.assertEqual(attribute_rows(moved), wanted)

    def test_layers_read_otherwise_than_from_their_source_are_copied_to_geopackage(self):
        objects = self.layer("objets")
        filtered = self.layer_of_own_file("objets", "filtre")
        filtered.setSubsetString('"identifiant" <= 3')
        selected = self.layer("objets")
        QgsProject.instance().addMapLayer(selected)
        selected.selectByIds([f.id() for f in selected.getFeatures()][:4])
        computed = self.layer("objets")
        computed.addExpressionField('"hauteur_au_faitage" * 2', QgsField("hauteur_double", QVariant.Double))
        memory = objects.materialize(QgsFeatureRequest())
        memory.setName("objets en mémoire")
        # (case, layer or parameter value, features the program must get)
        cases = (("mémoire", memory, memory.featureCount()),
                 ("filtre", filtered, 3),
                 ("sélection", QgsProcessingFeatureSourceDefinition(selected.id(), True), 4),
                 ("nombre limité", QgsProcessingFeatureSourceDefinition(objects.source(), False, 2), 2),
                 ("champ calculé", computed, objects.featureCount()))  # fmt: skip
        for case, value, count in cases:
            with self.subTest(case):
                result, command = self.move(value, os.path.join("copies", case, "objets.gpkg"))
                given = input_options(command, ("--i",))[0]
                self.assertTrue(given.startswith(QgsProcessingUtils.tempFolder()), given)
                self.assertTrue(given.endswith(".gpkg"), given)
                moved = support.vector_layer(result["COUCHE_DEPLACEE"])
                self.assertEqual(moved.featureCount(), count)
                names = [n for n, _k in field_kinds(moved)]
                self.assertEqual(names[: 1 + len(OBJECT_FIELDS)], ["NATURE"] + list(OBJECT_FIELDS))
                if case == "champ calculé":
                    self.assertIn("hauteur_double", names)
                # The copy went with the run.
                self.assertFalse(os.path.exists(given))

    def test_program_messages_name_the_users_layer(self):
        memory = self.layer("parcelles_avant").materialize(QgsFeatureRequest())
        memory.setName("avant en mémoire")
        cases = ((self.layer("parcelles_avant"), "la couche « parcelles_avant »"),
                 (memory, "la couche « avant en mémoire »"))  # fmt: skip
        for layer, named in cases:
            with self.subTest(named):
                feedback = support.RecordingFeedback()
                with self.assertRaises(QgsProcessingException) as raised:
                    self.processing.run("tarvo:apparier", {
                        "AVANT": layer, "LIEN_AVANT": "durabilite", "APRES": self.layer("parcelles_apres"),
                        "LIEN_APRES": LINK, "VECTEURS": os.path.join(self.folder, "erreur", "v.gpkg")},
                        context=QgsProcessingContext(), feedback=feedback)  # fmt: skip
                message = str(raised.exception)
                self.assertIn("durabilite", message)
                self.assertIn(named, message)
                given = input_options(feedback.commands[0], ("--i",))[0]
                self.assertNotIn(given, message + feedback.all_text())
                self.assertNotIn(QgsProcessingUtils.tempFolder(), message)

    def test_program_messages_name_the_users_destination(self):
        # Points, lines and polygons, which one shapefile cannot hold: the
        # program refuses the layer it would write in its work folder, and
        # says so of the user's layer and destination.
        destination = os.path.join(self.folder, "melange", "objets.shp")
        with self.assertRaises(QgsProcessingException) as raised:
            self.move(self.layer("objets"), destination)
        message = str(raised.exception)
        self.assertIn("la couche « objets » melange points, lignes et polygones", message)
        self.assertIn(destination + " n'est pas ecrit", message)
        self.assertNotIn(QgsProcessingUtils.tempFolder(), message.split("Fichiers incomplets")[0])
        self.assertFalse(os.path.exists(destination))

    def test_results_go_into_the_inputs_geopackage_but_never_over_an_input(self):
        layer = self.layer_of_own_file("batiments", "projet")
        project = layer.source().split("|")[0]
        table = "ogr:dbname='{}' table=\"{}\" (geom)".format
        before = support.read_bytes(project)
        with self.assertRaises(QgsProcessingException) as raised:
            self.move(layer, table(project, "batiments"))
        self.assertIn("remplacerait une couche d'entrée", str(raised.exception))
        self.assertEqual(support.read_bytes(project), before)
        result, _command = self.move(layer, table(project, "batiments_deplaces"))
        moved = support.gpkg_layer(project, "batiments_deplaces")
        self.assertEqual(field_kinds(moved), field_kinds(layer))
        self.assertEqual(attribute_rows(moved), attribute_rows(layer))
        self.assertEqual(result["COUCHE_DEPLACEE"], table(project, "batiments_deplaces"))

    def test_which_layers_go_as_they_are(self):
        from tarvo.layer_source import direct_input

        folder = os.path.join(self.folder, "sources")
        os.makedirs(folder)
        shapefile = os.path.join(folder, "objets.shp")
        single = os.path.join(folder, "seule.gpkg")
        for path, driver, name in ((shapefile, "ESRI Shapefile", None), (single, "GPKG", "batiments")):
            options = gdal.VectorTranslateOptions(format=driver, layerName=name)
            self.assertIsNotNone(gdal.VectorTranslate(path, os.path.join(ARGS.examples, "objets.mif"), options=options,
                                                      ) if driver == "GPKG" else
                                 gdal.VectorTranslate(path, os.path.join(ARGS.examples, "parcelles_avant.mif"),
                                                      options=options))
        # A shapefile that does not say how its text is written: no .cpg, no
        # language driver byte.
        undeclared = os.path.join(folder, "sans_page.shp")
        for extension in (".shp", ".shx", ".dbf"):
            shutil.copyfile(os.path.splitext(shapefile)[0] + extension, os.path.splitext(undeclared)[0] + extension)
        with open(os.path.splitext(undeclared)[0] + ".dbf", "r+b") as table:
            table.seek(29)
            table.write(b"\0")
        csv = os.path.join(folder, "points.csv")
        with open(csv, "w", encoding="utf-8") as out:
            out.write("x,y,nom\n652000,6862000,a\n")
        reprojected = self.layer("feuilles")
        reprojected.setCrs(QgsCoordinateReferenceSystem("EPSG:3857"))
        edited = self.layer_of_own_file("feuilles", "modifiee")
        edited.startEditing()
        edited.changeAttributeValue(next(edited.getFeatures()).id(), edited.fields().indexOf("ETAT"), "x")
        by_index = support.vector_layer(self.gpkg + "|layerid=1", "par numéro")
        second = support.SAMPLE_LAYERS[1]  # layers in the order they were made
        # (case, layer, argument, layer name; None: copied)
        cases = (("GeoPackage", self.layer("feuilles"), self.gpkg + "|layername=feuilles", "feuilles"),
                 ("par numéro", by_index, self.gpkg + "|layername=" + second, second),
                 ("GeoPackage d'une couche", support.vector_layer(single), single + "|layername=batiments", "batiments"),
                 ("shapefile", support.vector_layer(shapefile), shapefile, "objets"),
                 ("shapefile sans page de code", support.vector_layer(undeclared), None, None),
                 ("MIF/MID", support.vector_layer(os.path.join(ARGS.examples, "feuilles.mif")),
                  os.path.join(ARGS.examples, "feuilles.mif"), "feuilles"),
                 ("texte délimité", QgsVectorLayer("file://{}?xField=x&yField=y&crs=EPSG:2154".format(csv), "csv",
                                                   "delimitedtext"), None, None),
                 ("système changé", reprojected, None, None),
                 ("modifications en cours", edited, None, None))  # fmt: skip
        for case, layer, argument, name in cases:
            with self.subTest(case):
                self.assertTrue(layer.isValid(), case)
                given = direct_input(layer)
                if argument is None:
                    self.assertIsNone(given)
                else:
                    self.assertEqual((given.argument, given.layer_name, given.copied), (argument, name, False))
        edited.rollBack()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
