# SPDX-License-Identifier: MIT
"""PostGIS layers handed to the programs as they are, on a real server
started for the test (PostgreSQL 15 with PostGIS, a Unix socket in a
temporary folder, a password required; as root the server runs as nobody)
and stopped by it: the programs get the table's "PG:...|layername=" name and
never the password, on their command line or in the Processing log, whether
the layer holds it or names a QGIS authentication configuration; the
results are those of the console programs on the same tables. Skipped
without PostgreSQL, failed instead when XGEO_REQUIRE_ORACLES=1 (CI)."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import qgis_test_support as support
from qgis.core import (
    QgsApplication,
    QgsAuthMethodConfig,
    QgsDataSourceUri,
    QgsProcessingContext,
    QgsProcessingException,
    QgsProject,
    QgsVectorLayer,
    QgsWkbTypes,
)

ARGS = support.arguments()
BIN = "/usr/lib/postgresql/15/bin/"
POSTGIS = "/usr/share/postgresql/15/extension/postgis.control"
PORT = "54336"
DATABASE = "cadastre"
USER = "postgres"
# Found nowhere but in the server's password and the QGIS layers.
PASSWORD = "mot-de-passe:secret"
SCHEMA = "plan"
LINK = "idu"
# CTest's skip.
SKIP_STATUS = 77


def postgresql_missing():
    if all(os.path.isfile(p) for p in (BIN + "initdb", POSTGIS)) and shutil.which("psql") and shutil.which("ogr2ogr"):
        return None
    return "PostgreSQL or GDAL's ogr2ogr missing (Debian packages postgresql, postgis, gdal-bin)"


class PostgisServer:
    """A server in folder, started with a password for USER."""

    def __init__(self, folder):
        self.folder = folder
        os.chmod(folder, 0o777)
        self.as_owner = ["runuser", "-u", "nobody", "--"] if os.geteuid() == 0 else []
        password_file = os.path.join(folder, "motdepasse")
        with open(password_file, "w", encoding="utf-8") as out:
            out.write(PASSWORD + "\n")
        os.chmod(password_file, 0o644)
        self.data = os.path.join(folder, "data")
        self.run(BIN + "initdb", "-D", self.data, "-A", "scram-sha-256", "-U", USER, "--pwfile", password_file)
        os.remove(password_file)
        self.run(BIN + "pg_ctl", "-D", self.data, "-o", "-k {} -c listen_addresses='' -p {}".format(folder, PORT),
                 "-l", os.path.join(folder, "log"), "-w", "start")  # fmt: skip
        self.started = True

    def run(self, *command):
        subprocess.run(self.as_owner + list(command), check=True, capture_output=True)

    def stop(self):
        if getattr(self, "started", False):
            self.run(BIN + "pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
            self.started = False

    @property
    def environment(self):
        return dict(os.environ, PGPASSWORD=PASSWORD)

    def connection(self, database=DATABASE):
        return "PG:host={} port={} user={} dbname={}".format(self.folder, PORT, USER, database)

    def psql(self, sql, database=DATABASE):
        subprocess.run(["psql", "-h", self.folder, "-p", PORT, "-U", USER, "-d", database, "-c", sql],
                       check=True, capture_output=True, env=self.environment)  # fmt: skip


class PostgisLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.start_qgis(ARGS)
        import processing

        cls.processing = processing
        cls.folder = tempfile.mkdtemp(prefix="tarvo-qgis-postgis-")
        os.chmod(cls.folder, 0o755)
        os.makedirs(os.path.join(cls.folder, "pg"))
        cls.server = PostgisServer(os.path.join(cls.folder, "pg"))
        try:
            cls._load_sample()
        except BaseException:
            cls.server.stop()
            raise

    @classmethod
    def _load_sample(cls):
        cls.server.psql("CREATE DATABASE " + DATABASE, "postgres")
        cls.server.psql("CREATE EXTENSION postgis; CREATE SCHEMA " + SCHEMA)
        # Typed columns, as tables made from shapefiles have; the layer to
        # move keeps its polygons, and a second geometry column.
        for name in ("parcelles_avant", "parcelles_apres", "feuilles", "objets"):
            where = ["-where", "OGR_GEOMETRY IN ('POLYGON','MULTIPOLYGON')"] if name == "objets" else []
            subprocess.run(["ogr2ogr", "-f", "PostgreSQL", cls.server.connection(),
                            os.path.join(ARGS.examples, name + ".mif"), "-nln", SCHEMA + "." + name,
                            "-nlt", "MULTIPOLYGON", "-lco", "GEOMETRY_NAME=geom"] + where,
                           check=True, capture_output=True, env=cls.server.environment)  # fmt: skip
        cls.server.psql("ALTER TABLE {}.objets ADD COLUMN centre geometry(Point, 2154)".format(SCHEMA))
        # The layer to move whole, in a column of any geometry.
        subprocess.run(["ogr2ogr", "-f", "PostgreSQL", cls.server.connection(),
                        os.path.join(ARGS.examples, "objets.mif"), "-nln", SCHEMA + ".melange",
                        "-lco", "GEOMETRY_NAME=geom"], check=True, capture_output=True, env=cls.server.environment)  # fmt: skip
        # A QGIS authentication configuration holding the user and password.
        manager = QgsApplication.authManager()
        assert manager.setMasterPassword("maitre", True)
        config = QgsAuthMethodConfig("Basic")
        config.setName("cadastre")
        config.setConfig("username", USER)
        config.setConfig("password", PASSWORD)
        assert manager.storeAuthenticationConfig(config)
        cls.authentication = config.id()

    @classmethod
    def tearDownClass(cls):
        QgsProject.instance().removeAllMapLayers()
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def layer(self, table, authenticated=False, kind=None, sql=""):
        uri = QgsDataSourceUri()
        if authenticated:
            uri.setConnection(self.server.folder, PORT, DATABASE, "", "", QgsDataSourceUri.SslPrefer,
                              self.authentication)  # fmt: skip
        else:
            uri.setConnection(self.server.folder, PORT, DATABASE, USER, PASSWORD)
        uri.setDataSource(SCHEMA, table, "geom", sql)
        if kind is not None:
            uri.setWkbType(kind)
        layer = QgsVectorLayer(uri.uri(False), table, "postgres")
        self.assertTrue(layer.isValid(), table)
        return layer

    def console(self, program, arguments):
        done = subprocess.run([program] + arguments, capture_output=True, env=self.server.environment)
        self.assertEqual(done.returncode, 0, done.stderr)

    def table(self, name):
        return "{}|layername={}.{}".format(self.server.connection(), SCHEMA, name)

    def test_tables_go_as_they_are_without_their_password(self):
        console = os.path.join(self.folder, "console")
        os.makedirs(console)
        self.console(ARGS.pairing, ["--i", self.table("parcelles_avant"), "--o", self.table("parcelles_apres"),
                                    "--r", os.path.join(console, "parcelles"), "--a", LINK, "--b", LINK, "--w", "o",
                                    "--format", "GPKG"])  # fmt: skip
        self.console(ARGS.mover, ["--p", os.path.join(console, "parcelles_poly.gpkg"), "--f", self.table("feuilles"),
                                  "--i", self.table("objets") + "(geom)", "--o", console, "--format", "GPKG"])  # fmt: skip
        # A password of the user's environment for another server must not
        # stand in the way.
        wrong_password = mock.patch.dict(os.environ, {"PGPASSWORD": "faux"})
        wrong_password.start()
        self.addCleanup(wrong_password.stop)
        for authenticated in (False, True):
            with self.subTest(authenticated=authenticated):
                out = os.path.join(self.folder, "authentification" if authenticated else "mot_de_passe")
                feedback = support.RecordingFeedback()
                paired = self.processing.run("tarvo:apparier", {
                    "AVANT": self.layer("parcelles_avant", authenticated), "LIEN_AVANT": LINK,
                    "APRES": self.layer("parcelles_apres", authenticated), "LIEN_APRES": LINK,
                    "VECTEURS": os.path.join(out, "vecteurs.gpkg"),
                    "POLYGONES_APPARIES": os.path.join(out, "polygones.gpkg")},
                    context=QgsProcessingContext(), feedback=feedback)  # fmt: skip
                moved = self.processing.run("tarvo:deplacer", {
                    "PARCELLES": paired["POLYGONES_APPARIES"], "FEUILLES": self.layer("feuilles", authenticated),
                    "COUCHE": self.layer("objets", authenticated), "COUCHE_DEPLACEE": os.path.join(out, "objets.gpkg")},
                    context=QgsProcessingContext(), feedback=feedback)  # fmt: skip
                self.assertEqual(len(feedback.commands), 2)
                pairing, mover = (shlex.split(command) for command in feedback.commands)
                self.assertEqual(pairing[pairing.index("--i") + 1], self.plugin_table("parcelles_avant"))
                self.assertEqual(mover[mover.index("--f") + 1], self.plugin_table("feuilles"))
                # Two geometry columns: GDAL names the layer after the column.
                self.assertEqual(mover[mover.index("--i") + 1], self.plugin_table("objets") + "(geom)")
                self.assertNotIn("secret", "\n".join(feedback.commands) + feedback.all_text())
                for got, wanted in ((paired["VECTEURS"], "parcelles_vec.gpkg"),
                                    (moved["COUCHE_DEPLACEE"], SCHEMA + ".objets(geom).gpkg")):  # fmt: skip
                    self.assertEqual(support.layer_rows(got), support.layer_rows(os.path.join(console, wanted)))
                    self.assertGreater(len(support.layer_rows(got)), 0)

    def plugin_table(self, name):
        return "PG:dbname={} host={} port={} user={}|layername={}.{}".format(
            DATABASE, self.server.folder, PORT, USER, SCHEMA, name
        )

    def test_which_tables_go_as_they_are(self):
        from tarvo.layer_source import direct_input

        # (case, layer, what the program is given; None: copied)
        cases = (("table", self.layer("feuilles"), self.plugin_table("feuilles")),
                 ("filtre", self.layer("feuilles", sql="\"feuille\" = 'A'"), None),
                 ("une sorte d'une colonne de toute géométrie",
                  self.layer("melange", kind=QgsWkbTypes.MultiPolygon), None))  # fmt: skip
        for case, layer, argument in cases:
            with self.subTest(case):
                given = direct_input(layer)
                self.assertEqual(given.argument if given else None, argument)

    def test_messages_name_the_users_table(self):
        feedback = support.RecordingFeedback()
        with self.assertRaises(QgsProcessingException) as raised:
            self.processing.run("tarvo:apparier", {
                "AVANT": self.layer("parcelles_avant"), "LIEN_AVANT": "ABSENT",
                "APRES": self.layer("parcelles_apres"), "LIEN_APRES": LINK,
                "VECTEURS": os.path.join(self.folder, "erreur", "v.gpkg")},
                context=QgsProcessingContext(), feedback=feedback)  # fmt: skip
        message = str(raised.exception)
        self.assertIn("la couche « parcelles_avant »", message)
        self.assertNotIn("PG:", message)


if __name__ == "__main__":
    MISSING = postgresql_missing()
    if MISSING:
        if os.environ.get("XGEO_REQUIRE_ORACLES") == "1":
            sys.exit("oracle tool missing: " + MISSING)
        print("SKIP: " + MISSING)
        sys.exit(SKIP_STATUS)
    unittest.main(argv=[__file__], verbosity=2)
