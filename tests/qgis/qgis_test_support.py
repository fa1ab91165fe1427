# SPDX-License-Identifier: MIT
"""Shared by the tests of the QGIS plugin: a headless QGIS with Processing
and the plugin of qgis/ loaded, in user folders of its own, and a feedback
that keeps what the algorithms sent to the Processing log.

The tests are run as TEST.py TARVO_PAIRING TARVO_MOVER REPOSITORY by
run_with_qgis.sh, which picks a python3 that has the QGIS bindings."""
import atexit
import os
import shutil
import sys
import tempfile
from dataclasses import dataclass

# The plugin is imported from the source tree, which tests never write into.
sys.dont_write_bytecode = True

# Settings written by the tests (the programs' paths) must not reach the
# user's own QGIS profile: every user folder goes to a temporary one, set
# before QGIS reads them.
_USER_FOLDERS = tempfile.mkdtemp(prefix="tarvo-qgis-user-")
atexit.register(shutil.rmtree, _USER_FOLDERS, True)
for variable in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
    os.environ[variable] = os.path.join(_USER_FOLDERS, variable.lower())
    os.makedirs(os.environ[variable], mode=0o700)

from qgis.core import QgsApplication, QgsProcessingFeedback, QgsVectorLayer  # noqa: E402


@dataclass(frozen=True)
class Arguments:
    pairing: str
    mover: str
    repository: str

    @property
    def examples(self):
        return os.path.join(self.repository, "examples")


def arguments():
    if len(sys.argv) < 4:
        sys.exit("usage: {} TARVO_PAIRING TARVO_MOVER REPOSITORY".format(sys.argv[0]))
    return Arguments(*(os.path.abspath(a) for a in sys.argv[1:4]))


_session = {}


def start_qgis(args, plugin_folder=None, program_settings=True):
    """QGIS, Processing and the Tarvo provider, once per process, the plugin
    imported from plugin_folder (default: the repository's qgis/); with
    program_settings, the provider's settings point at the programs under
    test."""
    if _session:
        return _session["plugin"]
    QgsApplication.setPrefixPath(os.environ.get("QGIS_PREFIX_PATH", "/usr"), True)
    app = QgsApplication([], False)
    app.initQgis()
    sys.path.append(os.path.join(QgsApplication.pkgDataPath(), "python", "plugins"))
    from processing.core.Processing import Processing
    from processing.core.ProcessingConfig import ProcessingConfig

    Processing.initialize()
    sys.path.insert(0, plugin_folder or os.path.join(args.repository, "qgis"))
    import tarvo

    plugin = tarvo.classFactory(None)
    plugin.initProcessing()
    if program_settings:
        ProcessingConfig.setSettingValue("TARVO_PAIRING", args.pairing)
        ProcessingConfig.setSettingValue("TARVO_MOVER", args.mover)
    _session.update(app=app, plugin=plugin)
    return plugin


class RecordingFeedback(QgsProcessingFeedback):
    """Keeps every message an algorithm sends to the Processing log."""

    def __init__(self):
        super().__init__()
        self.infos, self.warnings, self.errors, self.commands = [], [], [], []

    def pushInfo(self, info):  # noqa: N802
        self.infos.append(info)

    def pushCommandInfo(self, info):  # noqa: N802
        self.commands.append(info)

    def pushWarning(self, warning):  # noqa: N802
        self.warnings.append(warning)

    def reportError(self, error, fatalError=False):  # noqa: N802, N803
        self.errors.append(error)

    def all_text(self):
        return "\n".join(self.infos + self.warnings + self.errors)


def vector_layer(path, name=None):
    layer = QgsVectorLayer(path, name or os.path.basename(path), "ogr")
    if not layer.isValid():
        raise AssertionError("QGIS cannot open " + path)
    return layer


SAMPLE_LAYERS = ("parcelles_avant", "parcelles_apres", "feuilles", "objets")


def sample_geopackage(args, path):
    """The sample's layers in one GeoPackage, as a user's project holds them."""
    from osgeo import gdal

    for name in SAMPLE_LAYERS:
        options = gdal.VectorTranslateOptions(format="GPKG", layerName=name, accessMode="update" if os.path.exists(path) else None)
        if gdal.VectorTranslate(path, os.path.join(args.examples, name + ".mif"), options=options) is None:
            raise AssertionError("GDAL could not convert " + name)


def gpkg_layer(path, name):
    return vector_layer("{}|layername={}".format(path, name), name)


def read_bytes(path):
    with open(path, "rb") as data:
        return data.read()


def layer_rows(path):
    """The features of a file as QGIS reads them, in order: attributes by
    field name, and the geometry with every coordinate at full precision."""
    rows = []
    for feature in vector_layer(path).getFeatures():
        geometry = feature.geometry()
        wkt = "" if geometry.isNull() else geometry.asWkt(17)
        rows.append((dict(zip(feature.fields().names(), feature.attributes())), wkt))
    return rows
