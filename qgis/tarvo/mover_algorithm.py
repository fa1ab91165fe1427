# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: "Deplacer une couche", TarvoMover on QGIS layers.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import QgsProcessingOutputFile, QgsProcessingOutputString, QgsProcessingOutputVectorLayer

from . import programs
from .algorithm_base import (
    ANY_GEOMETRY,
    CHECK_LAYER_SUFFIX,
    PICTURE_SUFFIX,
    POLYGONS,
    TarvoAlgorithm,
    TemporaryFolder,
    summary_text,
)
from .i18n import tr
from .program_run import run_program

PARCEL_PAIRS = "PARCELLES"
SHEET_PAIRS = "FEUILLES"
LAYER = "COUCHE"

MOVED_LAYER = "COUCHE_DEPLACEE"
LOG = "JOURNAL"
SUMMARY = "BILAN"

# Written by the mover into its output folder whatever the layer moved.
LOG_FILE = "TavroMover_log.csv"



def pairs_help():
    return tr(
        "<p>Les parcelles appariées sont les polygones appariés écrits par « Apparier les parcelles » "
        "(NOM_poly.mif) : chaque parcelle avant suivie de son après, sommet pour sommet. Les feuilles "
        "appariées vont de même par paires, dans l'ordre : pour chaque feuille cadastrale, son contour "
        "avant puis son contour après, avec autant de sommets, dans le même ordre (par exemple le "
        "contour de la feuille avant et le même contour déplacé sur le plan après). Les sommets hors "
        "de toute feuille ne bougent pas. Ces deux couches sont prises entières : leurs paires vont "
        "par l'ordre des objets.</p>"
    )


class MoverAlgorithm(TarvoAlgorithm):
    HELP_PAGE = "programs/TarvoMover.md"

    def name(self):
        return "deplacer"

    def displayName(self):  # noqa: N802
        return tr("Déplacer une couche")

    def shortHelpString(self):  # noqa: N802
        return pairs_help() + tr(
            "<p>La couche à déplacer (bâtiments, voirie, points…) suit la déformation décrite par les "
            "parcelles appariées. Elle est écrite en MIF/MID dans le dossier des résultats sous le nom "
            "de la couche, avec le journal TavroMover_log.csv et la couche de contrôle ; le bilan du "
            "programme TarvoMover s'affiche dans le journal.</p>"
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(PARCEL_PAIRS, tr("Parcelles appariées (avant puis après)"), POLYGONS, pairs=True)
        self.add_layer_parameter(SHEET_PAIRS, tr("Feuilles appariées (avant puis après)"), POLYGONS, pairs=True)
        self.add_layer_parameter(LAYER, tr("Couche à déplacer"), ANY_GEOMETRY)
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_folder_parameter()
        self.addOutput(QgsProcessingOutputVectorLayer(MOVED_LAYER, tr("Couche déplacée")))
        self.addOutput(QgsProcessingOutputFile(LOG, tr("Journal")))
        self.addOutput(QgsProcessingOutputString(SUMMARY, tr("Bilan")))
        self.add_check_outputs(tr("du déplacement"))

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
            lines = run_program(command, feedback)
        stem = os.path.basename(moved)
        return {
            MOVED_LAYER: self.load_result(context, moved + ".mif", stem, MOVED_LAYER),
            LOG: os.path.join(folder, LOG_FILE),
            SUMMARY: summary_text(lines),
            **self.check_results(context, moved, stem),
        }
