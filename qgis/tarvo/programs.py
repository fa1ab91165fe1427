# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: where the two console programs are.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os
import shutil
from dataclasses import dataclass

from qgis.core import QgsProcessingException

from .i18n import tr

try:
    from processing.core.ProcessingConfig import ProcessingConfig, Setting
except ImportError:  # Processing plugin absent: only the defaults are known
    ProcessingConfig = None
    Setting = None


@dataclass(frozen=True)
class Program:
    name: str  # executable name, looked up on PATH
    build_folder: str  # folder of the CMake build tree that holds it
    setting: str  # key of its path among the Processing settings
    description: str  # label of that setting


PAIRING = Program("TarvoPairing", "pairing", "TARVO_PAIRING", "TarvoPairing")
MOVER = Program("TarvoMover", "mover", "TARVO_MOVER", "TarvoMover")
PROGRAMS = (PAIRING, MOVER)

# Build trees of the repository, looked up when the plugin is used from it (a
# symlink into the QGIS profile): the test build, then the demo build.
BUILD_TREES = ("build", "build-demo")


def _executable(name):
    return name + ".exe" if os.name == "nt" else name


def _is_executable(path):
    return os.path.isfile(path) and os.access(path, os.X_OK)


def _repository_root():
    # qgis/tarvo/programs.py, through the symlink the profile may hold.
    return os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))


def default_path(program):
    """The built program of the repository around the plugin, else the one on
    PATH, else an empty text (the setting then has to be filled in)."""
    root = _repository_root()
    for tree in BUILD_TREES:
        candidate = os.path.join(root, tree, program.build_folder, _executable(program.name))
        if _is_executable(candidate):
            return candidate
    return shutil.which(program.name) or ""


def register_settings(group):
    if ProcessingConfig is None:
        return
    for program in PROGRAMS:
        ProcessingConfig.addSetting(
            Setting(group, program.setting, tr("Programme {}").format(program.description), default_path(program),
                    valuetype=Setting.FILE)
        )
    ProcessingConfig.readSettings()


def remove_settings():
    if ProcessingConfig is None:
        return
    for program in PROGRAMS:
        ProcessingConfig.removeSetting(program.setting)


def program_path(program):
    """Path of the program to run: the setting when filled in, else the
    default; a program that cannot be run stops the algorithm here."""
    configured = ProcessingConfig.getSetting(program.setting) if ProcessingConfig is not None else None
    path = configured or default_path(program)
    if not path or not _is_executable(path):
        raise QgsProcessingException(
            tr(
                "Programme {} introuvable{} : installez le paquet tarvo, construisez-le ou indiquez son "
                "chemin dans Options > Traitements > Fournisseurs > Tarvo"
            ).format(program.name, " ({})".format(path) if path else "")
        )
    return path
