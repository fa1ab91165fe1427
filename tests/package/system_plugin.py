# SPDX-License-Identifier: MIT
"""Run after the Debian package is installed: QGIS finds the Tarvo plugin in
its system plugin folder, with the metadata of the package, starts its
Processing part, and the plugin finds the installed programs."""
import os
import sys

from qgis.core import QgsApplication

QgsApplication.setPrefixPath("/usr", True)
app = QgsApplication([], False)
app.initQgis()
system_folder = os.path.join(QgsApplication.pkgDataPath(), "python", "plugins")
assert os.path.realpath(system_folder) == "/usr/share/qgis/python/plugins", system_folder
sys.path.insert(0, system_folder)
from processing.core.Processing import Processing  # noqa: E402
from qgis import utils  # noqa: E402

Processing.initialize()
utils.plugin_paths = [system_folder]
utils.updateAvailablePlugins()
assert "tarvo" in utils.available_plugins, utils.available_plugins
metadata = utils.plugins_metadata_parser["tarvo"]
for field in ("name", "qgisMinimumVersion", "description", "about", "version", "author", "email",
              "repository", "tracker", "homepage", "icon"):
    assert metadata.get("general", field, fallback=""), "metadata.txt has no " + field
assert utils.loadPlugin("tarvo") and utils.startProcessingPlugin("tarvo"), "the plugin does not start"
import tarvo  # noqa: E402

assert os.path.dirname(os.path.realpath(tarvo.__file__)) == os.path.join(system_folder, "tarvo"), tarvo.__file__
provider = QgsApplication.processingRegistry().providerById("tarvo")
assert provider is not None, "no Tarvo provider"
ids = sorted(a.id() for a in provider.algorithms())
assert "tarvo:apparier" in ids and "tarvo:deplacer" in ids, ids
from tarvo import programs  # noqa: E402

for program in programs.PROGRAMS:
    assert programs.default_path(program) == "/usr/bin/" + program.name, programs.default_path(program)
print("plugin found in", system_folder, "with", ", ".join(ids))
app.exitQgis()
