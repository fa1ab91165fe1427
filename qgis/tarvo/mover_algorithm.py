# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: "Deplacer une couche", TarvoMover on QGIS layers.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import QgsProcessingOutputFile, QgsProcessingOutputVectorLayer

from . import programs
from .algorithm_base import (
    ANY_GEOMETRY,
    CHECK_LAYER_SUFFIX,
    PICTURE_SUFFIX,
    POLYGONS,
    TarvoAlgorithm,
    TemporaryFolder,
)
from .program_run import run_program

PARCEL_PAIRS = "PARCELLES"
SHEET_PAIRS = "FEUILLES"
LAYER = "COUCHE"

MOVED_LAYER = "COUCHE_DEPLACEE"
LOG = "JOURNAL"

# Written by the mover into its output folder whatever the layer moved.
LOG_FILE = "TavroMover_log.csv"


class MoverAlgorithm(TarvoAlgorithm):
    def name(self):
        return "deplacer"

    def displayName(self):  # noqa: N802
        return "Deplacer une couche"

    def shortHelpString(self):  # noqa: N802
        return (
            "Deplace une couche le long de la deformation decrite par les polygones apparies de "
            "\"Apparier les parcelles\" (chaque parcelle avant suivie de son apres), a l'interieur des "
            "feuilles donnees par paires de la meme facon. La couche deplacee est ecrite en MIF/MID dans "
            "le dossier des resultats sous le nom de la couche, avec le journal TavroMover_log.csv. Les "
            "couches sont passees au programme TarvoMover en shapefiles UTF-8 temporaires (en MIF/MID "
            "pour une couche melant points, lignes et polygones) ; son bilan s'affiche dans le journal."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(PARCEL_PAIRS, "Parcelles appariees (avant puis apres)", POLYGONS)
        self.add_layer_parameter(SHEET_PAIRS, "Feuilles appariees (avant puis apres)", POLYGONS)
        self.add_layer_parameter(LAYER, "Couche a deplacer", ANY_GEOMETRY)
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_folder_parameter()
        self.addOutput(QgsProcessingOutputVectorLayer(MOVED_LAYER, "Couche deplacee"))
        self.addOutput(QgsProcessingOutputFile(LOG, "Journal"))
        self.add_check_outputs("du deplacement")

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        program = programs.program_path(programs.MOVER)
        folder = self.output_folder(parameters, context)
        with TemporaryFolder() as work:
            parcels = self.export(parameters, PARCEL_PAIRS, context, feedback, work, "parcelles")
            sheets = self.export(parameters, SHEET_PAIRS, context, feedback, work, "feuilles")
            layer = self.export(parameters, LAYER, context, feedback, work, "couche")
            moved = os.path.join(folder, os.path.splitext(os.path.basename(layer.path))[0])
            outputs = [moved + ".mif", moved + CHECK_LAYER_SUFFIX + ".geojson", moved + PICTURE_SUFFIX]
            self.refuse_replacing_inputs(
                parameters, context, (PARCEL_PAIRS, SHEET_PAIRS, LAYER), outputs + [os.path.join(folder, LOG_FILE)]
            )
            command = [program, "--p", parcels.path, "--f", sheets.path, "--i", layer.path, "--o", folder]
            command += self.threads_options(parameters, context)
            command += self.common_options(parameters, context, self.source(parameters, LAYER, context))
            run_program(command, feedback)
        stem = os.path.basename(moved)
        return {
            MOVED_LAYER: self.load_result(context, moved + ".mif", stem, MOVED_LAYER),
            LOG: os.path.join(folder, LOG_FILE),
            **self.check_results(context, moved, stem),
        }
