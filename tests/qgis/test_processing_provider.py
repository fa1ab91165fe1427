# SPDX-License-Identifier: MIT
"""Both Tarvo algorithms run headless in QGIS on the sample of examples/,
given as GeoPackage layers, against the console programs run on the sample's
own MIF/MID files: same counts, same vectors and polygon pairs, the same moved
layer (coordinates and attributes), the programs' summary in the Processing
log, a failing run reported as such, and the results loaded into the
project."""
import json
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

import qgis_test_support as support
from qgis.core import (
    QgsFeatureRequest,
    QgsProcessingContext,
    QgsProcessingException,
    QgsProcessingOutputLayerDefinition,
    QgsProject,
    QgsWkbTypes,
)

ARGS = support.arguments()
LINK = "IDU"
RESULT = "parcelles"
# The sample's system, for GeoJSON written in the tests.
LAMBERT_93 = {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::2154"}}
# A median vector length far below the sample's (about a metre): the pairing
# stops with an error after its summary.
TOO_SHORT_MEDIAN = 0.01


def sample_geopackage(path):
    support.sample_geopackage(ARGS, path)


gpkg_layer = support.gpkg_layer


def layer_in(path, name):
    """A layer of a GeoPackage as the programs name it."""
    return "{}|layername={}".format(path, name)


def destinations(layers, files, project=None):
    """Destination parameters: layers and files by parameter name; layers
    loaded into project at the end of the run when one is given."""
    wrapped = {name: QgsProcessingOutputLayerDefinition(path, project) if project else path
               for name, path in layers.items()}  # fmt: skip
    return dict(wrapped, **files)


def pairing_destinations(folder, name=RESULT, project=None):
    base = os.path.join(folder, name)
    return destinations({"VECTEURS": base + "_vec.mif", "POLYGONES_APPARIES": base + "_poly.mif",
                         "CONTROLE": base + "_controle.geojson"},
                        {"JOURNAL": base + ".log", "DEFORMATION": base + "_deformation.svg",
                         "BILAN_JSON": base + "_bilan.json"}, project)  # fmt: skip


def mover_destinations(folder, stem="objets", project=None, extension=".mif"):
    base = os.path.join(folder, stem)
    return destinations({"COUCHE_DEPLACEE": base + extension, "CONTROLE": base + "_controle.geojson"},
                        {"JOURNAL": os.path.join(folder, "TavroMover_log.csv"),
                         "DEFORMATION": base + "_deformation.svg", "BILAN_JSON": base + "_bilan.json"},
                        project)  # fmt: skip


def run_console(command):
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)
    return done.returncode, done.stdout.decode("cp1252"), done.stderr.decode("cp1252")


def summary_lines(stdout):
    """The lines of the run's summary, from "Bilan :" to the end."""
    lines = [line.rstrip("\r") for line in stdout.splitlines()]
    if "Bilan :" not in lines:
        raise AssertionError("no summary in:\n" + stdout)
    return [line for line in lines[lines.index("Bilan :"):] if line.strip()]


def summary_figure(stdout, label):
    for line in summary_lines(stdout):
        if line.strip().startswith(label + " :"):
            return int(line.split(":")[1])
    raise AssertionError("no '{}' in the summary".format(label))


class ProcessingProviderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.plugin = support.start_qgis(ARGS)
        import processing

        cls.processing = processing
        cls.folder = tempfile.mkdtemp(prefix="tarvo-qgis-provider-")
        cls.gpkg = os.path.join(cls.folder, "echantillon.gpkg")
        sample_geopackage(cls.gpkg)
        cls.console = os.path.join(cls.folder, "console")
        os.makedirs(cls.console)
        cls._run_console_reference()
        cls._run_algorithms()

    @classmethod
    def tearDownClass(cls):
        QgsProject.instance().removeAllMapLayers()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def _run_console_reference(cls):
        # The programs on the GeoPackage's layers themselves, which the
        # plugin hands them as they are, written as MIF/MID.
        cls.console_result = os.path.join(cls.console, RESULT)
        status, cls.console_pairing_out, err = run_console([
            ARGS.pairing, "--i", layer_in(cls.gpkg, "parcelles_avant"),
            "--o", layer_in(cls.gpkg, "parcelles_apres"), "--r", cls.console_result,
            "--a", LINK, "--b", LINK, "--w", "o", "--proj", "L93", "--format", "MIF",
            "--bilan", os.path.join(cls.console, "appariement_bilan.json")])  # fmt: skip
        assert status == 0, err
        status, cls.console_mover_out, err = run_console([
            ARGS.mover, "--p", cls.console_result + "_poly.mif", "--f", layer_in(cls.gpkg, "feuilles"),
            "--i", layer_in(cls.gpkg, "objets"), "--o", cls.console, "--proj", "L93", "--format", "MIF",
            "--bilan", os.path.join(cls.console, "deplacement_bilan.json")])  # fmt: skip
        assert status == 0, err

    @classmethod
    def _run_algorithms(cls):
        cls.context = QgsProcessingContext()
        cls.context.setProject(QgsProject.instance())
        cls.pairing_feedback = support.RecordingFeedback()
        cls.pairing = cls.processing.run(
            "tarvo:apparier",
            {
                "AVANT": gpkg_layer(cls.gpkg, "parcelles_avant"),
                "LIEN_AVANT": LINK,
                "APRES": gpkg_layer(cls.gpkg, "parcelles_apres"),
                "LIEN_APRES": LINK,
                **pairing_destinations(os.path.join(cls.folder, "appariement"), project=QgsProject.instance()),
            },
            context=cls.context,
            feedback=cls.pairing_feedback,
        )
        # The polygon pairs go on as a layer of the project, as a user would.
        cls.mover_feedback = support.RecordingFeedback()
        cls.mover = cls.processing.run(
            "tarvo:deplacer",
            {
                "PARCELLES": support.vector_layer(cls.pairing["POLYGONES_APPARIES"]),
                "FEUILLES": gpkg_layer(cls.gpkg, "feuilles"),
                "COUCHE": gpkg_layer(cls.gpkg, "objets"),
                **mover_destinations(os.path.join(cls.folder, "deplacement"), project=QgsProject.instance()),
            },
            context=cls.context,
            feedback=cls.mover_feedback,
        )

    def assertSameLayer(self, actual, expected):  # noqa: N802
        """Same features in the same order: attributes, and geometries at
        full precision."""
        actual_rows, expected_rows = support.layer_rows(actual), support.layer_rows(expected)
        self.assertGreater(len(expected_rows), 0, expected)
        self.assertEqual(len(actual_rows), len(expected_rows), actual)
        for number, (got, wanted) in enumerate(zip(actual_rows, expected_rows)):
            self.assertEqual(got, wanted, "feature {} of {}".format(number, actual))

    def test_pairing_writes_the_console_vectors_and_pairs(self):
        vectors = self.pairing["VECTEURS"]
        self.assertEqual(support.vector_layer(vectors).featureCount(),
                         summary_figure(self.console_pairing_out, "vecteurs ecrits"))
        paired = summary_figure(self.console_pairing_out, "parcelles appariees")
        self.assertEqual(paired, gpkg_layer(self.gpkg, "parcelles_avant").featureCount())
        self.assertEqual(support.vector_layer(self.pairing["POLYGONES_APPARIES"]).featureCount(), 2 * paired)
        self.assertSameLayer(vectors, self.console_result + "_vec.mif")
        self.assertSameLayer(self.pairing["POLYGONES_APPARIES"], self.console_result + "_poly.mif")

    def test_link_attribute_longer_than_dbase_names(self):
        # Copies of the parcels in memory whose link attribute has a name a
        # shapefile cuts: the program must get the name the file holds.
        long_link = "identifiant_parcelle"
        layers = {}
        for name in ("parcelles_avant", "parcelles_apres"):
            layer = gpkg_layer(self.gpkg, name).materialize(QgsFeatureRequest())
            renamed = layer.dataProvider().renameAttributes({layer.fields().indexOf(LINK): long_link})
            self.assertTrue(renamed)
            layer.updateFields()
            layers[name] = layer
        result = self.processing.run(
            "tarvo:apparier",
            {
                "AVANT": layers["parcelles_avant"],
                "LIEN_AVANT": long_link,
                "APRES": layers["parcelles_apres"],
                "LIEN_APRES": long_link,
                **pairing_destinations(os.path.join(self.folder, "lien_long")),
            },
            context=QgsProcessingContext(),
            feedback=support.RecordingFeedback(),
        )
        self.assertSameLayer(result["VECTEURS"], self.console_result + "_vec.mif")
        self.assertSameLayer(result["POLYGONES_APPARIES"], self.console_result + "_poly.mif")

    def assertOptions(self, algorithm, program, parameters, cases):  # noqa: N802
        """Runs algorithm with every parameter of cases (name, value, option
        it must give) added to parameters; returns the results."""
        parameters = dict(parameters, **{name: value for name, value, _option in cases})
        feedback = support.RecordingFeedback()
        result = self.processing.run(algorithm, parameters, context=QgsProcessingContext(), feedback=feedback)
        self.assertEqual(len(feedback.commands), 1)
        command = shlex.split(feedback.commands[0])
        self.assertEqual(command[0], program)
        pairs = list(zip(command[1::2], command[2::2]))
        for name, _value, (option, argument) in cases:
            self.assertIn((option, argument), pairs, name)
        # Files as earlier versions wrote them are MIF/MID, the only format
        # the programs write then.
        self.assertNotIn("--format", command)
        return result

    def test_pairing_parameters_become_the_program_options(self):
        # Every parameter away from its default, and the option it must give.
        cases = (("ALIGNEMENT", 12.5, ["--alig", "12.5"]), ("DIFFERENCE", 7.0, ["--diff", "7.0"]),
                 ("TAILLE", 0.25, ["--size", "0.25"]), ("LONGUEUR_MAX", 50.0, ["--maxvec", "50.0"]),
                 ("ECART", 0.75, ["--ecart", "0.75"]), ("FILS", 1, ["--threads", "1"]),
                 ("POLYGONES", False, ["--w", "n"]), ("PROJECTION", "Lambert93", ["--proj", "Lambert93"]),
                 ("FORCER", True, ["--force", "o"]), ("COMPAT", True, ["--compat", "o"]))  # fmt: skip
        parameters = {"AVANT": gpkg_layer(self.gpkg, "parcelles_avant"), "LIEN_AVANT": LINK,
                      "APRES": gpkg_layer(self.gpkg, "parcelles_apres"), "LIEN_APRES": LINK,
                      **pairing_destinations(os.path.join(self.folder, "options"))}  # fmt: skip
        result = self.assertOptions("tarvo:apparier", ARGS.pairing, parameters, cases)
        self.assertIsNone(result["POLYGONES_APPARIES"])

    def test_mover_parameters_become_the_program_options(self):
        cases = (("FILS", 2, ["--threads", "2"]), ("PROJECTION", "2154", ["--proj", "2154"]),
                 ("FORCER", True, ["--force", "o"]), ("COMPAT", True, ["--compat", "o"]))  # fmt: skip
        parameters = {"PARCELLES": support.vector_layer(self.console_result + "_poly.mif"),
                      "FEUILLES": gpkg_layer(self.gpkg, "feuilles"), "COUCHE": gpkg_layer(self.gpkg, "objets"),
                      **mover_destinations(os.path.join(self.folder, "options_deplacement"))}  # fmt: skip
        result = self.assertOptions("tarvo:deplacer", ARGS.mover, parameters, cases)
        self.assertTrue(os.path.isfile(result["COUCHE_DEPLACEE"]))

    def test_moved_layer_equals_the_console_output(self):
        moved = self.mover["COUCHE_DEPLACEE"]
        self.assertEqual(os.path.basename(moved), "objets.mif")
        self.assertEqual(support.vector_layer(moved).featureCount(), gpkg_layer(self.gpkg, "objets").featureCount())
        self.assertSameLayer(moved, os.path.join(self.console, "objets.mif"))

    def test_accented_text_reaches_the_moved_layer(self):
        # Through a UTF-8 shapefile (polygons only) and through a Windows-1252
        # MIF/MID (points, lines and polygons mixed), the moved layer reads
        # back with the layer's own text, delivered as MIF/MID or converted
        # into a GeoPackage.
        accented = ("Église", "Cœur de ville", "Château d'eau", "Moulin à vent", "Préau", "Forêt")
        objects = list(gpkg_layer(self.gpkg, "objets").getFeatures())
        for kinds in ("polygones", "melange"):
            with self.subTest(kinds):
                kept = [f for f in objects if kinds == "melange" or f.geometry().type() == QgsWkbTypes.PolygonGeometry]
                texts = [accented[n % len(accented)] for n in range(len(kept))]
                path = os.path.join(self.folder, "objets_{}.geojson".format(kinds))
                with open(path, "w", encoding="utf-8") as out:
                    json.dump({"type": "FeatureCollection", "crs": LAMBERT_93, "features": [
                        {"type": "Feature", "properties": {"NATURE": text, "NUM": feature["NUM"]},
                         "geometry": json.loads(feature.geometry().asJson(17))}
                        for text, feature in zip(texts, kept)]}, out, ensure_ascii=False)  # fmt: skip
                result = self.processing.run(
                    "tarvo:deplacer",
                    {"PARCELLES": support.vector_layer(self.pairing["POLYGONES_APPARIES"]),
                     "FEUILLES": gpkg_layer(self.gpkg, "feuilles"),
                     "COUCHE": support.vector_layer(path, "bâtiments " + kinds),
                     **mover_destinations(os.path.join(self.folder, "accents_" + kinds), "batiments_" + kinds,
                                          extension=".mif" if kinds == "polygones" else ".gpkg")},
                    context=QgsProcessingContext(), feedback=support.RecordingFeedback())  # fmt: skip
                self.assertTrue(os.path.isfile(result["COUCHE_DEPLACEE"]))
                moved = [attributes["NATURE"] for attributes, _wkt in support.layer_rows(result["COUCHE_DEPLACEE"])]
                self.assertEqual(moved, texts)

    def test_json_summaries_hold_the_console_figures(self):
        for result, console in ((self.pairing, "appariement_bilan.json"), (self.mover, "deplacement_bilan.json")):
            with self.subTest(console):
                with open(result["BILAN_JSON"], encoding="utf-8") as plugin_file:
                    plugin = json.load(plugin_file)
                with open(os.path.join(self.console, console), encoding="utf-8") as console_file:
                    expected = json.load(console_file)
                self.assertEqual(plugin["statut"], 0)
                self.assertEqual(plugin["bilan"], expected["bilan"])
                self.assertTrue(plugin["bilan"])

    def test_summaries_reach_the_processing_log(self):
        for feedback, stdout in ((self.pairing_feedback, self.console_pairing_out),
                                 (self.mover_feedback, self.console_mover_out)):
            for line in summary_lines(stdout):
                self.assertIn(line, feedback.infos)
            self.assertEqual(feedback.warnings + feedback.errors, [])

    def test_results_are_loaded_into_the_project(self):
        loaded = self.context.layersToLoadOnCompletion()
        expected = {self.pairing["VECTEURS"], self.pairing["POLYGONES_APPARIES"], self.mover["COUCHE_DEPLACEE"]}
        for result in (self.pairing, self.mover):
            if result["CONTROLE"] is not None:
                expected.add(result["CONTROLE"])
        self.assertEqual(set(loaded), expected)
        for path in expected:
            self.assertTrue(support.vector_layer(path).isValid())

    def test_check_layers_follow_the_console_programs(self):
        console_files = (self.console_result, os.path.join(self.console, "objets"))
        for result, console in zip((self.pairing, self.mover), console_files):
            console_layer = console + "_controle.geojson"
            if not os.path.isfile(console_layer):
                self.assertIsNone(result["CONTROLE"])
                continue
            self.assertEqual(support.vector_layer(result["CONTROLE"]).featureCount(),
                             support.vector_layer(console_layer).featureCount())
            self.assertEqual(result["DEFORMATION"] is None, not os.path.isfile(console + "_deformation.svg"))

    def test_results_never_replace_an_input_layer(self):
        # The programs only see temporary copies: the plugin itself must
        # refuse a result named as an input file.
        folder = os.path.join(self.folder, "entrees")
        os.makedirs(folder)
        for name in ("objets", "parcelles_avant"):
            for extension in (".mif", ".mid"):
                shutil.copy(os.path.join(ARGS.examples, name + extension), folder)
        moved_input = support.vector_layer(os.path.join(folder, "objets.mif"), "objets")
        # Before parcels in a file named as the vectors of a pairing named "p".
        os.rename(os.path.join(folder, "parcelles_avant.mif"), os.path.join(folder, "p_vec.mif"))
        os.rename(os.path.join(folder, "parcelles_avant.mid"), os.path.join(folder, "p_vec.mid"))
        before_input = support.vector_layer(os.path.join(folder, "p_vec.mif"), "avant")
        runs = (
            ("tarvo:deplacer", {"PARCELLES": support.vector_layer(self.console_result + "_poly.mif"),
                                "FEUILLES": gpkg_layer(self.gpkg, "feuilles"), "COUCHE": moved_input,
                                **mover_destinations(folder)}),
            ("tarvo:apparier", {"AVANT": before_input, "LIEN_AVANT": LINK, "APRES": gpkg_layer(self.gpkg, "parcelles_apres"),
                                "LIEN_APRES": LINK, **pairing_destinations(folder, "p")}),
        )  # fmt: skip
        before = {name: support.read_bytes(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}
        for algorithm, parameters in runs:
            with self.subTest(algorithm):
                with self.assertRaises(QgsProcessingException) as raised:
                    self.processing.run(algorithm, parameters, context=QgsProcessingContext(),
                                        feedback=support.RecordingFeedback())
                self.assertIn("remplacerait une couche d'entrée", str(raised.exception))
                self.assertEqual({n: support.read_bytes(os.path.join(folder, n)) for n in sorted(os.listdir(folder))},
                                 before)

    def test_failed_run_raises_and_logs_the_program_error(self):
        result = os.path.join(self.folder, "echec", RESULT)
        os.makedirs(os.path.dirname(result))
        status, _out, console_err = run_console([
            ARGS.pairing, "--i", layer_in(self.gpkg, "parcelles_avant"),
            "--o", layer_in(self.gpkg, "parcelles_apres"), "--r", result + "_console", "--format", "MIF",
            "--a", LINK, "--b", LINK, "--w", "o", "--proj", "L93", "--maxvec", str(TOO_SHORT_MEDIAN)])  # fmt: skip
        self.assertNotEqual(status, 0)
        self.assertTrue(console_err.strip())
        context = QgsProcessingContext()
        feedback = support.RecordingFeedback()
        with self.assertRaises(QgsProcessingException) as raised:
            self.processing.run(
                "tarvo:apparier",
                {
                    "AVANT": gpkg_layer(self.gpkg, "parcelles_avant"),
                    "LIEN_AVANT": LINK,
                    "APRES": gpkg_layer(self.gpkg, "parcelles_apres"),
                    "LIEN_APRES": LINK,
                    "LONGUEUR_MAX": TOO_SHORT_MEDIAN,
                    **pairing_destinations(os.path.dirname(result), project=QgsProject.instance()),
                },
                context=context,
                feedback=feedback,
            )
        # The plugin's program wrote into its work folder, under the --r given.
        command = shlex.split(feedback.commands[0])
        plugin_result = command[command.index("--r") + 1]
        for line in console_err.replace(result + "_console", plugin_result).splitlines():
            if line.strip():
                self.assertIn(line.strip(), feedback.all_text())
        self.assertIn("TarvoPairing", str(raised.exception))
        self.assertIn("code {}".format(status), str(raised.exception))
        # Nothing of a failed run is delivered.
        for path in (result + suffix for suffix in ("_vec.mif", "_poly.mif", "_controle.geojson", ".log")):
            self.assertFalse(os.path.exists(path), path)
        self.assertTrue(os.path.exists(result + "_console_vec.mif"))  # the console run's, kept


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
