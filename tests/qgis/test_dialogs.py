# SPDX-License-Identifier: MIT
"""The three Tarvo dialogs as a user opens them from the Processing toolbox,
in QGIS under Xvfb, with the sample's GeoPackage layers in the project: each
window holds its inputs with their accented French labels (English ones when
QGIS speaks English), its link boxes on the first text field (never fid),
no "selected features only" box on the pair layers, and a screenshot is
taken of it (into the test folder, or TARVO_SCREENSHOTS=DIR)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import qgis_test_support as support

ARGS = support.arguments()

from qgis.core import QgsApplication, QgsProcessingContext, QgsProject, QgsSettings  # noqa: E402
from qgis.PyQt.QtWidgets import QCheckBox, QComboBox, QLabel, QWidget  # noqa: E402

# algorithm -> (screenshot, French labels it must show, English ones)
DIALOGS = {
    "tarvo:apparier": ("qgis-apparier.png",
                       ("Parcelles avant", "Attribut de lien (avant)", "Parcelles après", "Écrire les polygones appariés",
                        "Différence angulaire maximale (degrés)", "Vecteurs de déformation"),
                       ("Parcels before", "Link attribute (before)", "Parcels after", "Write the paired polygons")),
    "tarvo:deplacer": ("qgis-deplacer.png",
                       ("Parcelles appariées (avant puis après)", "Feuilles appariées (avant puis après)",
                        "Couche à déplacer", "Accepter des systèmes de coordonnées différents"),
                       ("Paired parcels (before then after)", "Paired sheets (before then after)", "Layer to move")),
    "tarvo:mettre_a_jour": ("qgis-mettre-a-jour.png",
                            ("Parcelles avant", "Attribut de lien (après)", "Feuilles appariées (avant puis après)",
                             "Couches à déplacer", "Format des couches résultats"),
                            ("Parcels before", "Link attribute (after)", "Layers to move",
                             "Format of the result layers")),
}  # fmt: skip
LINK_PARAMETERS = {"tarvo:apparier": ("LIEN_AVANT", "LIEN_APRES"), "tarvo:mettre_a_jour": ("LIEN_AVANT", "LIEN_APRES")}
PAIR_PARAMETERS = {"tarvo:deplacer": ("PARCELLES", "FEUILLES"), "tarvo:mettre_a_jour": ("FEUILLES",)}
SELECTED_ONLY = ("Entité(s) sélectionnée(s) uniquement", "Entités sélectionnées uniquement", "Selected features only")


def shown_texts(window):
    texts = set()
    for widget in window.findChildren(QLabel) + window.findChildren(QCheckBox):
        if widget.isVisibleTo(window):
            text = widget.text().strip().rstrip(":").replace("&", "")
            for mark in (" [optionnel]", " [optional]"):
                text = text[: -len(mark)] if text.endswith(mark) else text
            texts.add(text)
    return texts


class DialogsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        QgsApplication.setPrefixPath("/usr", True)
        # QGIS in French, as a French user runs it (its own texts too).
        QgsApplication.setTranslation("fr")
        cls.app = QgsApplication([], True)
        cls.app.initQgis()
        cls.folder = tempfile.mkdtemp(prefix="tarvo-qgis-dialogs-")
        cls.shots = os.environ.get("TARVO_SCREENSHOTS") or cls.folder
        support.start_qgis(ARGS)
        gpkg = os.path.join(cls.folder, "echantillon.gpkg")
        support.sample_geopackage(ARGS, gpkg)
        for name in support.SAMPLE_LAYERS:
            QgsProject.instance().addMapLayer(support.gpkg_layer(gpkg, name))
        from processing.gui.AlgorithmDialog import AlgorithmDialog

        cls.dialog_class = AlgorithmDialog

    @classmethod
    def tearDownClass(cls):
        QgsProject.instance().removeAllMapLayers()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def open_dialog(self, name):
        algorithm = QgsApplication.processingRegistry().createAlgorithmById(name)
        dialog = self.dialog_class(algorithm)
        dialog.resize(900, 1000)
        dialog.show()
        for _ in range(5):
            self.app.processEvents()
        return algorithm, dialog

    def wrapper_widget(self, dialog, parameter):
        wrapper = dialog.mainWidget().wrappers[parameter]
        return wrapper.wrappedWidget() if hasattr(wrapper, "wrappedWidget") else wrapper.widget

    def test_dialogs_in_french(self):
        for name, (shot, labels, _english) in DIALOGS.items():
            with self.subTest(name):
                algorithm, dialog = self.open_dialog(name)
                try:
                    texts = shown_texts(dialog)
                    for label in labels:
                        self.assertIn(label, texts, name)
                    # The user picks the parcel layers; each link box then
                    # shows the layer's first text field.
                    context = QgsProcessingContext()
                    context.setProject(QgsProject.instance())
                    for parameter, layer in (("AVANT", "parcelles_avant"), ("APRES", "parcelles_apres"),
                                             ("FEUILLES", "feuilles"), ("COUCHE", "objets")):
                        if parameter in dialog.mainWidget().wrappers:
                            layers = QgsProject.instance().mapLayersByName(layer)
                            dialog.mainWidget().wrappers[parameter].setParameterValue(layers[0], context)
                    self.app.processEvents()
                    for parameter in LINK_PARAMETERS.get(name, ()):
                        combo = self.wrapper_widget(dialog, parameter)
                        self.assertIsInstance(combo, QComboBox)
                        self.assertEqual(combo.currentText(), "IDU", parameter)
                        items = [combo.itemText(i) for i in range(combo.count())]
                        self.assertNotIn("fid", items)
                    for parameter in PAIR_PARAMETERS.get(name, ()):
                        widget = self.wrapper_widget(dialog, parameter)
                        boxes = [b.text().replace("&", "") for b in widget.findChildren(QCheckBox)] if isinstance(widget, QWidget) else []
                        self.assertFalse(set(boxes) & set(SELECTED_ONLY), parameter)
                    # Results come as GeoPackages unless the user picks another format.
                    if name == "tarvo:mettre_a_jour":
                        formats = self.wrapper_widget(dialog, "FORMAT")
                        self.assertEqual(formats.currentText(), "GeoPackage")
                        self.assertEqual([formats.itemText(i) for i in range(formats.count())],
                                         ["GeoPackage", "MIF/MID", "Shapefile", "GeoJSON", "FlatGeobuf"])
                    # The before parcels keep theirs: the choice stays the user's.
                    if name == "tarvo:apparier":
                        before = self.wrapper_widget(dialog, "AVANT")
                        self.assertTrue(any(b.text().replace("&", "") in SELECTED_ONLY for b in before.findChildren(QCheckBox)))
                    self.app.processEvents()
                    path = os.path.join(self.shots, shot)
                    self.assertTrue(dialog.grab().save(path), path)
                    self.assertGreater(os.path.getsize(path), 10000)
                finally:
                    dialog.close()

    def test_dialogs_in_english(self):
        from tarvo import i18n

        lrelease = shutil.which("lrelease")
        if lrelease is None:
            if os.environ.get("XGEO_REQUIRE_ORACLES") == "1":
                self.fail("lrelease missing (qttools5-dev-tools)")
            self.skipTest("lrelease missing")
        compiled = os.path.join(self.folder, "i18n")
        os.makedirs(compiled, exist_ok=True)
        subprocess.run([lrelease, "-silent", os.path.join(ARGS.repository, "qgis", "tarvo", "i18n", "tarvo_en.ts"),
                        "-qm", os.path.join(compiled, "tarvo_en.qm")], check=True)  # fmt: skip
        settings = QgsSettings()
        saved = i18n.FOLDER
        try:
            i18n.FOLDER = compiled
            settings.setValue("locale/overrideFlag", True)
            settings.setValue("locale/userLocale", "en_GB")
            self.assertEqual(i18n.install_translator(), "en")
            for name, (shot, french, english) in DIALOGS.items():
                with self.subTest(name):
                    _algorithm, dialog = self.open_dialog(name)
                    try:
                        texts = shown_texts(dialog)
                        for label in english:
                            self.assertIn(label, texts)
                        self.assertFalse(set(french) & texts - set(english))
                        dialog.grab().save(os.path.join(self.folder, "en-" + shot))
                    finally:
                        dialog.close()
        finally:
            i18n.FOLDER = saved
            i18n.remove_translator()
            settings.setValue("locale/overrideFlag", False)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
