# SPDX-License-Identifier: MIT
"""The plugin as a QGIS user meets it, headless: each algorithm with its
icon, group, help saying what each input holds and link to its reference
page; text link fields with no default (the combo box then offers the first
text field, never the GeoPackage's fid); pair layers taken whole; the
one-step "Mettre à jour une couche" on GeoPackage layers giving what the
console programs give; results drawn by status and as arrows; the English
translation when QGIS speaks English, French otherwise."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

import qgis_test_support as support
from qgis.core import (
    QgsApplication,
    QgsProcessingContext,
    QgsProcessingException,
    QgsProcessingFeatureSourceDefinition,
    QgsProcessingParameterField,
    QgsProcessingParameterVectorLayer,
    QgsProject,
    QgsSettings,
)
from qgis.PyQt.QtCore import QUrl

ARGS = support.arguments()
LINK = "IDU"
ALGORITHMS = ("tarvo:apparier", "tarvo:deplacer", "tarvo:mettre_a_jour")
# algorithm -> (its reference page under docs/, words its help must hold)
HELP = {
    "tarvo:apparier": ("programs/TarvoPairing.md", ("attribut de lien", "premier champ texte")),
    "tarvo:deplacer": ("programs/TarvoMover.md", ("son contour avant puis son contour après", "prises entières")),
    "tarvo:mettre_a_jour": ("qgis.md", ("attribut de lien", "son contour avant puis son contour après")),
}
LINK_FIELDS = {"tarvo:apparier": ("LIEN_AVANT", "LIEN_APRES"), "tarvo:mettre_a_jour": ("LIEN_AVANT", "LIEN_APRES")}
PAIR_LAYERS = {"tarvo:deplacer": ("PARCELLES", "FEUILLES"), "tarvo:mettre_a_jour": ("FEUILLES",)}


def layer_in(path, name):
    return "{}|layername={}".format(path, name)


def run_console(command):
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)
    assert done.returncode == 0, done.stderr
    return done.stdout.decode("cp1252")


class PluginAtHomeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.start_qgis(ARGS)
        import processing

        cls.processing = processing
        cls.registry = QgsApplication.processingRegistry()
        cls.folder = tempfile.mkdtemp(prefix="tarvo-qgis-home-")
        cls.gpkg = os.path.join(cls.folder, "echantillon.gpkg")
        support.sample_geopackage(ARGS, cls.gpkg)
        # The layer to move's polygons alone, which a shapefile can hold.
        from osgeo import gdal

        options = gdal.VectorTranslateOptions(format="GPKG", accessMode="update", layerName="batiments",
                                              layers=["objets"],
                                              where="ST_GeometryType(geom) IN ('POLYGON', 'MULTIPOLYGON')")
        assert gdal.VectorTranslate(cls.gpkg, cls.gpkg, options=options) is not None
        cls.console = os.path.join(cls.folder, "console")
        os.makedirs(cls.console)
        # The programs on the GeoPackage's own layers, which the plugin hands
        # them as they are; its results are GeoPackages by default.
        cls.console_pairing = run_console([
            ARGS.pairing, "--i", layer_in(cls.gpkg, "parcelles_avant"),
            "--o", layer_in(cls.gpkg, "parcelles_apres"), "--r", os.path.join(cls.console, "parcelles"),
            "--a", LINK, "--b", LINK, "--w", "o", "--proj", "L93"])  # fmt: skip
        cls.console_mover = run_console([
            ARGS.mover, "--p", os.path.join(cls.console, "parcelles_poly.gpkg"),
            "--f", layer_in(cls.gpkg, "feuilles"), "--i", layer_in(cls.gpkg, "objets"),
            "--o", cls.console, "--proj", "L93"])  # fmt: skip
        cls.context = QgsProcessingContext()
        cls.context.setProject(QgsProject.instance())
        cls.feedback = support.RecordingFeedback()
        cls.update = cls.processing.run("tarvo:mettre_a_jour", {
            "AVANT": support.gpkg_layer(cls.gpkg, "parcelles_avant"), "LIEN_AVANT": LINK,
            "APRES": support.gpkg_layer(cls.gpkg, "parcelles_apres"), "LIEN_APRES": LINK,
            "FEUILLES": support.gpkg_layer(cls.gpkg, "feuilles"),
            "COUCHES": [support.gpkg_layer(cls.gpkg, "objets")],
            "DOSSIER": os.path.join(cls.folder, "mise_a_jour")}, context=cls.context, feedback=cls.feedback)  # fmt: skip

    @classmethod
    def tearDownClass(cls):
        QgsProject.instance().removeAllMapLayers()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def algorithm(self, name):
        algorithm = self.registry.createAlgorithmById(name)
        self.assertIsNotNone(algorithm, name)
        return algorithm

    def test_every_algorithm_has_icon_group_help_and_reference_page(self):
        from tarvo import algorithm_base

        for name in ALGORITHMS:
            with self.subTest(name):
                algorithm = self.algorithm(name)
                self.assertFalse(algorithm.icon().isNull())
                self.assertTrue(os.path.isfile(algorithm.svgIconPath()))
                self.assertEqual((algorithm.group(), algorithm.groupId()), ("Mise à jour géométrique", "miseajour"))
                page, words = HELP[name]
                for word in words:
                    self.assertIn(word, algorithm.shortHelpString())
                local = os.path.join(ARGS.repository, "docs", page)
                expected = QUrl.fromLocalFile(local).toString() if os.path.isfile(local) else ""
                self.assertEqual(algorithm.helpUrl(), expected)
        # Installed without the repository around it, the page is looked for
        # on the project's repository (packaging/project.ini).
        saved = algorithm_base.DOCUMENTATION_FOLDERS
        try:
            algorithm_base.DOCUMENTATION_FOLDERS = (self.folder,)
            self.assertEqual(algorithm_base.help_url("qgis.md"), "")  # the repository copy has no address
        finally:
            algorithm_base.DOCUMENTATION_FOLDERS = saved
        self.assertTrue(os.path.isfile(os.path.join(ARGS.repository, "docs", "qgis.md")))

    def test_link_fields_are_text_fields_without_a_default(self):
        # QGIS's field box shows the layer's first field of the type asked:
        # with text fields only, the GeoPackage's fid (an integer) is never it.
        parcels = support.gpkg_layer(self.gpkg, "parcelles_avant")
        self.assertEqual(parcels.fields().names()[0], "fid")
        first_text = next(f.name() for f in parcels.fields() if f.type() == 10)  # QVariant.String
        self.assertEqual(first_text, LINK)
        for name, fields in LINK_FIELDS.items():
            for field in fields:
                with self.subTest(name=name, field=field):
                    algorithm = self.algorithm(name)
                    parameter = algorithm.parameterDefinition(field)
                    self.assertIsInstance(parameter, QgsProcessingParameterField)
                    self.assertEqual(parameter.dataType(), QgsProcessingParameterField.String)
                    self.assertIsNone(parameter.defaultValue())

    def test_pair_layers_are_taken_whole(self):
        layer = support.gpkg_layer(self.gpkg, "feuilles")
        for name, fields in PAIR_LAYERS.items():
            for field in fields:
                with self.subTest(name=name, field=field):
                    algorithm = self.algorithm(name)
                    self.assertIsInstance(algorithm.parameterDefinition(field), QgsProcessingParameterVectorLayer)
        # Asked through a script, a selection of the sheet pairs is refused
        # before the run.
        parameters = {"PARCELLES": self.update["POLYGONES_APPARIES"],
                      "FEUILLES": QgsProcessingFeatureSourceDefinition(layer.source(), True),
                      "COUCHE": support.gpkg_layer(self.gpkg, "objets"),
                      "COUCHE_DEPLACEE": os.path.join(self.folder, "selection", "objets.mif")}  # fmt: skip
        with self.assertRaises(QgsProcessingException) as raised:
            self.processing.run("tarvo:deplacer", parameters, context=QgsProcessingContext(),
                                feedback=support.RecordingFeedback())
        self.assertIn("Feuilles appariées (avant puis après) : les paires de polygones vont par leur ordre",
                      str(raised.exception))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "selection", "objets.mif")))

    def test_one_step_update_gives_what_the_console_programs_give(self):
        moved = self.update["COUCHES_DEPLACEES"]
        self.assertEqual([os.path.basename(p) for p in moved], ["objets.gpkg"])
        for got, wanted in ((moved[0], os.path.join(self.console, "objets.gpkg")),
                            (self.update["VECTEURS"], os.path.join(self.console, "parcelles_vec.gpkg")),
                            (self.update["POLYGONES_APPARIES"], os.path.join(self.console, "parcelles_poly.gpkg"))):
            with self.subTest(os.path.basename(wanted)):
                self.assertEqual(support.layer_rows(got), support.layer_rows(wanted))
                self.assertGreater(len(support.layer_rows(got)), 0)
        summary = self.update["BILAN"]
        for stdout in (self.console_pairing, self.console_mover):
            block = stdout[stdout.index("Bilan :"):].replace("\r", "")
            for line in block.splitlines():
                if line.strip():
                    self.assertIn(line.strip(), summary)
        self.assertEqual(len(self.update["CONTROLES"]), 2)
        for name, program in (("parcelles_bilan.json", "TarvoPairing"), ("objets_bilan.json", "TarvoMover")):
            with open(os.path.join(self.folder, "mise_a_jour", name), encoding="utf-8") as summary_file:
                figures = json.load(summary_file)
            self.assertEqual((figures["programme"], figures["statut"]), (program, 0))
        loaded = set(self.context.layersToLoadOnCompletion())
        self.assertTrue(set(moved + self.update["CONTROLES"] + [self.update["VECTEURS"]]) <= loaded, loaded)

    def test_one_step_update_without_sheets_gives_the_console_run_without_sheets(self):
        # Without sheets the mover takes the parcels' hull as its one sheet.
        console = os.path.join(self.folder, "console_sans_feuilles")
        os.makedirs(console)
        run_console([ARGS.mover, "--p", os.path.join(self.console, "parcelles_poly.gpkg"),
                     "--i", layer_in(self.gpkg, "objets"), "--o", console, "--proj", "L93"])  # fmt: skip
        feedback = support.RecordingFeedback()
        result = self.processing.run("tarvo:mettre_a_jour", {
            "AVANT": support.gpkg_layer(self.gpkg, "parcelles_avant"), "LIEN_AVANT": LINK,
            "APRES": support.gpkg_layer(self.gpkg, "parcelles_apres"), "LIEN_APRES": LINK,
            "COUCHES": [support.gpkg_layer(self.gpkg, "objets")],
            "DOSSIER": os.path.join(self.folder, "sans_feuilles")}, context=QgsProcessingContext(),
            feedback=feedback)  # fmt: skip
        self.assertTrue(all("--f" not in command.split() for command in feedback.commands), feedback.commands)
        wanted = support.layer_rows(os.path.join(console, "objets.gpkg"))
        self.assertEqual(support.layer_rows(result["COUCHES_DEPLACEES"][0]), wanted)
        # Not the run with the sample's sheet: the sheet changes the move.
        self.assertNotEqual(wanted, support.layer_rows(os.path.join(self.console, "objets.gpkg")))

    def test_one_step_update_writes_the_format_picked(self):
        # (index in the format box, extension, what --format the console
        # programs are given for the same files)
        for index, extension, option in ((1, ".mif", "MIF"), (2, ".shp", "ESRI Shapefile")):
            with self.subTest(option):
                console = os.path.join(self.folder, "console_" + extension[1:])
                os.makedirs(console)
                run_console([ARGS.pairing, "--i", layer_in(self.gpkg, "parcelles_avant"),
                             "--o", layer_in(self.gpkg, "parcelles_apres"), "--r", os.path.join(console, "parcelles"),
                             "--a", LINK, "--b", LINK, "--w", "o", "--proj", "L93", "--format", option])  # fmt: skip
                run_console([ARGS.mover, "--p", os.path.join(console, "parcelles_poly" + extension),
                             "--f", layer_in(self.gpkg, "feuilles"), "--i", layer_in(self.gpkg, "batiments"),
                             "--o", console, "--proj", "L93", "--format", option])  # fmt: skip
                folder = os.path.join(self.folder, "format_" + extension[1:])
                result = self.processing.run("tarvo:mettre_a_jour", {
                    "AVANT": support.gpkg_layer(self.gpkg, "parcelles_avant"), "LIEN_AVANT": LINK,
                    "APRES": support.gpkg_layer(self.gpkg, "parcelles_apres"), "LIEN_APRES": LINK,
                    "FEUILLES": support.gpkg_layer(self.gpkg, "feuilles"),
                    "COUCHES": [support.gpkg_layer(self.gpkg, "batiments")], "FORMAT": index, "DOSSIER": folder},
                    context=QgsProcessingContext(), feedback=support.RecordingFeedback())  # fmt: skip
                written = {"VECTEURS": "parcelles_vec", "POLYGONES_APPARIES": "parcelles_poly"}
                for output, stem in written.items():
                    self.assertEqual(result[output], os.path.join(folder, stem + extension))
                self.assertEqual(result["COUCHES_DEPLACEES"], [os.path.join(folder, "batiments" + extension)])
                for got, stem in ((result["VECTEURS"], "parcelles_vec"), (result["COUCHES_DEPLACEES"][0], "batiments")):
                    self.assertEqual(support.layer_rows(got), support.layer_rows(os.path.join(console, stem + extension)))
                    self.assertGreater(len(support.layer_rows(got)), 0)

    def test_program_messages_name_the_users_layers(self):
        # A link field the layer lacks (a script can give any name): the
        # program's message names the user's layer, not the temporary copy.
        feedback = support.RecordingFeedback()
        with self.assertRaises(QgsProcessingException) as raised:
            self.processing.run("tarvo:apparier", {
                "AVANT": support.gpkg_layer(self.gpkg, "parcelles_avant"), "LIEN_AVANT": "ABSENT",
                "APRES": support.gpkg_layer(self.gpkg, "parcelles_apres"), "LIEN_APRES": LINK,
                "VECTEURS": os.path.join(self.folder, "lien_absent", "v.mif")},
                context=QgsProcessingContext(), feedback=feedback)  # fmt: skip
        message = str(raised.exception)
        self.assertIn("ABSENT", message)
        self.assertIn("la couche « parcelles_avant »", message)
        self.assertNotIn(self.gpkg + "|layername=parcelles_avant", message + feedback.all_text())

    def test_results_are_drawn_by_status_and_as_arrows(self):
        details = self.context.layersToLoadOnCompletion()
        cases = [(self.update["VECTEURS"], "singleSymbol", "ArrowLine")]
        cases += [(path, "categorizedSymbol", None) for path in self.update["CONTROLES"]]
        for path, renderer_type, symbol_layer in cases:
            with self.subTest(os.path.basename(path)):
                processor = details[path].postProcessor()
                self.assertIsNotNone(processor)
                layer = support.vector_layer(path)
                processor.postProcessLayer(layer, self.context, self.feedback)
                renderer = layer.renderer()
                self.assertEqual(renderer.type(), renderer_type)
                if symbol_layer:
                    self.assertEqual(renderer.symbol().symbolLayer(0).layerType(), symbol_layer)
                else:
                    statuses = {str(v) for v in layer.uniqueValues(layer.fields().indexOf("statut"))}
                    self.assertEqual({c.value() for c in renderer.categories()}, statuses)
                    self.assertGreater(len(statuses), 0)

    def test_texts_follow_the_language_of_qgis(self):
        from tarvo import i18n

        lrelease = shutil.which("lrelease")
        if lrelease is None:
            if os.environ.get("XGEO_REQUIRE_ORACLES") == "1":
                self.fail("lrelease missing (qttools5-dev-tools)")
            self.skipTest("lrelease missing (qttools5-dev-tools)")
        compiled = os.path.join(self.folder, "i18n")
        os.makedirs(compiled)
        subprocess.run([lrelease, "-silent", os.path.join(ARGS.repository, "qgis", "tarvo", "i18n", "tarvo_en.ts"),
                        "-qm", os.path.join(compiled, "tarvo_en.qm")], check=True)  # fmt: skip
        saved_folder = i18n.FOLDER
        settings = QgsSettings()
        # (QGIS's language, displayName, a parameter's label, the group)
        cases = (("en_GB", "Move a layer", "Paired sheets (before then after)", "Geometric update"),
                 ("fr_FR", "Déplacer une couche", "Feuilles appariées (avant puis après)", "Mise à jour géométrique"))
        try:
            i18n.FOLDER = compiled
            settings.setValue("locale/overrideFlag", True)
            for locale, title, label, group in cases:
                with self.subTest(locale):
                    settings.setValue("locale/userLocale", locale)
                    self.assertEqual(i18n.qgis_language(), locale[:2])
                    i18n.install_translator()
                    algorithm = self.algorithm("tarvo:deplacer")
                    self.assertEqual(algorithm.displayName(), title)
                    self.assertEqual(algorithm.parameterDefinition("FEUILLES").description(), label)
                    self.assertEqual(algorithm.group(), group)
        finally:
            i18n.FOLDER = saved_folder
            i18n.remove_translator()
            settings.setValue("locale/overrideFlag", False)


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
