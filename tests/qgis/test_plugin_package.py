# SPDX-License-Identifier: MIT
"""The zip of scripts/make-qgis-plugin.sh holds the whole plugin under its
folder; installed from it, the plugin registers its algorithms and finds
the programs in a build tree beside it, else on PATH."""
import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import qgis_test_support as support
from qgis.core import QgsApplication, QgsProcessingException

ARGS = support.arguments()
PLUGIN = os.path.join(ARGS.repository, "qgis", "tarvo")


def plugin_files():
    files = set()
    for folder, subfolders, names in os.walk(PLUGIN):
        subfolders[:] = [d for d in subfolders if d != "__pycache__"]
        for name in names:
            if name.endswith(".ts"):  # the zip holds the compiled translation
                name = name[:-3] + ".qm"
            if not name.endswith(".pyc"):
                files.add(os.path.relpath(os.path.join(folder, name), os.path.dirname(PLUGIN)))
    return files


class PluginPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tarvo-qgis-package-")
        cls.zip = os.path.join(cls.folder, "tarvo-qgis.zip")
        subprocess.run(["bash", os.path.join(ARGS.repository, "scripts", "make-qgis-plugin.sh"), cls.zip],
                       check=True, stdout=subprocess.DEVNULL)
        # Installed as QGIS does it: the zip unpacked into a plugins folder,
        # here inside a tree that also has a build folder.
        cls.root = os.path.join(cls.folder, "arbre")
        cls.plugins = os.path.join(cls.root, "qgis")
        with zipfile.ZipFile(cls.zip) as archive:
            archive.extractall(cls.plugins)
        support.start_qgis(ARGS, plugin_folder=cls.plugins, program_settings=False)
        from tarvo import programs

        cls.programs = programs

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_zip_holds_every_plugin_file(self):
        with zipfile.ZipFile(self.zip) as archive:
            self.assertEqual(set(archive.namelist()), plugin_files())
        for needed in ("tarvo/metadata.txt", "tarvo/LICENSE", "tarvo/icon.svg", "tarvo/i18n/tarvo_en.qm"):
            self.assertIn(needed, plugin_files())

    def test_qgis_minimum_version_is_the_one_tested(self):
        # The plugin says which QGIS it needs; the QGIS these tests run on
        # must be at least that one, and in CI (Debian's QGIS) that very one,
        # so that the minimum stated is a version the plugin is tested on.
        import configparser

        from qgis.core import Qgis

        metadata = configparser.ConfigParser(interpolation=None)
        metadata.read(os.path.join(PLUGIN, "metadata.txt"), encoding="utf-8")
        minimum = tuple(int(p) for p in metadata.get("general", "qgisMinimumVersion").split("."))
        running = (Qgis.QGIS_VERSION_INT // 10000, Qgis.QGIS_VERSION_INT // 100 % 100)
        self.assertGreaterEqual(running, minimum[:2])
        if os.environ.get("XGEO_REQUIRE_ORACLES") == "1":
            self.assertEqual(running, minimum[:2], "qgisMinimumVersion is not the QGIS of the tests")

    def test_installed_plugin_registers_both_algorithms(self):
        import tarvo

        self.assertTrue(os.path.realpath(tarvo.__file__).startswith(os.path.realpath(self.plugins)))
        provider = QgsApplication.processingRegistry().providerById("tarvo")
        self.assertIsNotNone(provider)
        names = {a.id(): a.displayName() for a in provider.algorithms()}
        self.assertEqual(names, {"tarvo:apparier": "Apparier les parcelles", "tarvo:deplacer": "Déplacer une couche",
                                 "tarvo:mettre_a_jour": "Mettre à jour une couche"})

    def test_programs_default_to_the_build_tree_then_to_path(self):
        for program, built in ((self.programs.PAIRING, ARGS.pairing), (self.programs.MOVER, ARGS.mover)):
            with self.subTest(program.name):
                in_tree = os.path.join(self.root, "build", program.build_folder, program.name)
                os.makedirs(os.path.dirname(in_tree), exist_ok=True)
                os.symlink(built, in_tree)
                self.assertEqual(self.programs.default_path(program), in_tree)
                self.assertEqual(self.programs.program_path(program), in_tree)
                os.remove(in_tree)
                on_path = os.path.join(self.folder, "bin")
                os.makedirs(on_path, exist_ok=True)
                os.symlink(built, os.path.join(on_path, program.name))
                saved = os.environ["PATH"]
                try:
                    os.environ["PATH"] = on_path
                    self.assertEqual(self.programs.default_path(program), os.path.join(on_path, program.name))
                    os.environ["PATH"] = self.folder
                    self.assertEqual(self.programs.default_path(program), "")
                    with self.assertRaises(QgsProcessingException) as raised:
                        self.programs.program_path(program)
                    self.assertIn(program.name, str(raised.exception))
                finally:
                    os.environ["PATH"] = saved


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
