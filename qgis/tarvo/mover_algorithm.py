# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: "Deplacer une couche", TarvoMover on QGIS layers.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import QgsProcessing, QgsProcessingOutputString

from . import programs, styles
from .algorithm_base import (
    ANY_GEOMETRY,
    CHECK_LAYER,
    PICTURE,
    CHECK_LAYER_SUFFIX,
    PICTURE_SUFFIX,
    POLYGONS,
    TarvoAlgorithm,
    TemporaryFolder,
    summary_text,
)
from .i18n import tr
from .layer_source import password_file_environment
from .program_run import run_program

PARCEL_PAIRS = "PARCELLES"
SHEET_PAIRS = "FEUILLES"
LAYER = "COUCHE"

MOVED_LAYER = "COUCHE_DEPLACEE"
LOG = "JOURNAL"
SUMMARY = "BILAN"
SUMMARY_FILE = "BILAN_JSON"

# Written by the mover into its output folder whatever the layer moved.
LOG_FILE = "TavroMover_log.csv"



def pairs_help():
    return tr(
        "<p>Les parcelles appariées sont les polygones appariés écrits par « Apparier les parcelles » "
        "(NOM_poly.mif) : chaque parcelle avant suivie de son après, sommet pour sommet. Les feuilles "
        "appariées vont de même par paires, dans l'ordre : pour chaque feuille cadastrale, son contour "
        "avant puis son contour après, avec autant de sommets, dans le même ordre (par exemple le "
        "contour de la feuille avant et le même contour déplacé sur le plan après). Les sommets hors "
        "de toute feuille ne bougent pas. Sans feuilles, la feuille est l'enveloppe convexe des "
        "parcelles appariées. Ces deux couches sont prises entières : leurs paires vont par l'ordre "
        "des objets.</p>"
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
            "parcelles appariées. La couche déplacée, la couche de contrôle et le journal vont là où vous "
            "les placez : un fichier GeoPackage, MIF/MID, shapefile, GeoJSON ou FlatGeobuf, écrit par le "
            "programme lui-même avec les noms et les types des champs, un fichier de tout autre format que "
            "QGIS écrit, ou une couche temporaire. Le bilan du programme TarvoMover s'affiche dans le "
            "journal.</p>"
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(PARCEL_PAIRS, tr("Parcelles appariées (avant puis après)"), POLYGONS, pairs=True)
        self.add_layer_parameter(
            SHEET_PAIRS, tr("Feuilles appariées (avant puis après)"), POLYGONS, pairs=True, optional=True
        )
        self.add_layer_parameter(LAYER, tr("Couche à déplacer"), ANY_GEOMETRY)
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_vector_destination(MOVED_LAYER, tr("Couche déplacée"), QgsProcessing.TypeVectorAnyGeometry)
        self.add_check_destinations(tr("du déplacement"))
        self.add_file_destination(LOG, tr("Journal"), tr("Journal CSV (*.csv)"))
        self.add_file_destination(SUMMARY_FILE, tr("Bilan JSON"), tr("Bilan JSON (*.json)"), by_default=False)
        self.addOutput(QgsProcessingOutputString(SUMMARY, tr("Bilan")))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        self.refuse_selections(parameters, (PARCEL_PAIRS, SHEET_PAIRS))
        program = programs.program_path(programs.MOVER)
        chosen = self.destinations(parameters, context, (MOVED_LAYER, CHECK_LAYER), (LOG, PICTURE, SUMMARY_FILE))
        self.refuse_replacing_inputs(
            parameters, context, (PARCEL_PAIRS, SHEET_PAIRS, LAYER), [p for p in chosen.values() if p]
        )
        with TemporaryFolder() as work:
            parcels = self.program_input(parameters, PARCEL_PAIRS, context, feedback, work, "parcelles")
            with_sheets = self.parameterAsVectorLayer(parameters, SHEET_PAIRS, context) is not None
            sheets = (self.program_input(parameters, SHEET_PAIRS, context, feedback, work, "feuilles")
                      if with_sheets else None)  # fmt: skip
            layer = self.program_input(parameters, LAYER, context, feedback, work, "couche")
            folder = os.path.join(work, "resultat")
            os.makedirs(folder)
            # The mover names the moved layer after the layer it reads.
            moved = os.path.join(folder, layer.layer_name)
            written, format_options = self.result_format(parameters, context, (chosen[MOVED_LAYER],))
            command = [program, "--p", parcels.argument] + (["--f", sheets.argument] if sheets else [])
            command += ["--i", layer.argument, "--o", folder, "--bilan", os.path.join(work, "bilan.json")]
            command += self.threads_options(parameters, context) + format_options
            command += self.common_options(parameters, context, self.source(parameters, LAYER, context))
            inputs = (parcels, sheets, layer)
            names = self.user_names(inputs, ((moved + written.extension, chosen[MOVED_LAYER]),))
            lines = run_program(command, feedback, names, password_file_environment(inputs, work))
            input_layer = self.parameterAsVectorLayer(parameters, LAYER, context)
            title = tr("{} déplacée").format(input_layer.name()) if input_layer is not None else tr("Couche déplacée")
            return {
                MOVED_LAYER: self.deliver_layer(context, feedback, moved + written.extension, chosen[MOVED_LAYER], title),
                CHECK_LAYER: self.deliver_layer(context, feedback, moved + CHECK_LAYER_SUFFIX + ".geojson",
                                                chosen[CHECK_LAYER], tr("Contrôle {}").format(tr("du déplacement")),
                                                styles.CHECK),
                LOG: self.deliver_file(os.path.join(folder, LOG_FILE), chosen[LOG]),
                PICTURE: self.deliver_file(moved + PICTURE_SUFFIX, chosen[PICTURE]),
                SUMMARY_FILE: self.deliver_file(os.path.join(work, "bilan.json"), chosen[SUMMARY_FILE]),
                SUMMARY: summary_text(lines),
            }  # fmt: skip
