# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: "Apparier les parcelles", TarvoPairing on two QGIS layers.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import (
    QgsProcessing,
    QgsProcessingOutputString,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterNumber,
)

from . import programs, styles
from .algorithm_base import (
    CHECK_LAYER,
    CHECK_LAYER_SUFFIX,
    PICTURE,
    PICTURE_SUFFIX,
    POLYGONS,
    TarvoAlgorithm,
    TemporaryFolder,
    summary_text,
)
from .i18n import tr
from .layer_source import password_file_environment
from .program_run import run_program

BEFORE = "AVANT"
BEFORE_LINK = "LIEN_AVANT"
AFTER = "APRES"
AFTER_LINK = "LIEN_APRES"
WRITE_POLYGONS = "POLYGONES"
# The name of the files the program writes in its work folder.
RESULT_NAME = "parcelles"

VECTORS = "VECTEURS"
POLYGON_PAIRS = "POLYGONES_APPARIES"
LOG = "JOURNAL"
SUMMARY = "BILAN"
SUMMARY_FILE = "BILAN_JSON"

# The program's numeric options: parameter, option, label, default, minimum.

def numeric_options():
    """(parameter, program option, label, default, minimum) of the numbers."""
    return (
        ("ALIGNEMENT", "--alig", tr("Angle maximal d'alignement (degrés)"), 10.0, 0.0),
        ("DIFFERENCE", "--diff", tr("Différence angulaire maximale (degrés)"), 10.0, 0.0),
        ("TAILLE", "--size", tr("Taille minimale des vecteurs de déformation (m)"), 0.1, 0.0),
        ("LONGUEUR_MAX", "--maxvec", tr("Longueur médiane maximale des vecteurs (m)"), 100.0, 0.0),
        ("ECART", "--ecart", tr("Écart maximal des polygones appariés (m)"), 0.5, 0.0),
    )


def link_help():
    return tr(
        "<p>Les parcelles avant et après sont des couches de polygones dont les objets partagent un "
        "attribut de lien (texte), par exemple l'identifiant cadastral IDU : le champ proposé est le "
        "premier champ texte de la couche.</p>"
    )


class PairingAlgorithm(TarvoAlgorithm):
    HELP_PAGE = "programs/TarvoPairing.md"

    def name(self):
        return "apparier"

    def displayName(self):  # noqa: N802
        return tr("Apparier les parcelles")

    def shortHelpString(self):  # noqa: N802
        return link_help() + tr(
            "<p>L'algorithme trouve les sommets homologues des parcelles de même lien et écrit les "
            "vecteurs de déformation, les polygones appariés (chaque parcelle avant suivie de son après, à "
            "donner à « Déplacer une couche »), la couche de contrôle et le journal là où vous les placez : "
            "un fichier GeoPackage, MIF/MID, shapefile, GeoJSON ou FlatGeobuf, écrit par le programme "
            "lui-même avec les noms et les types des champs, un fichier de tout autre format que QGIS écrit, "
            "ou une couche temporaire. Le bilan du programme TarvoPairing s'affiche dans le journal.</p>"
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(BEFORE, tr("Parcelles avant"), POLYGONS)
        self.add_link_parameter(BEFORE_LINK, tr("Attribut de lien (avant)"), BEFORE)
        self.add_layer_parameter(AFTER, tr("Parcelles après"), POLYGONS)
        self.add_link_parameter(AFTER_LINK, tr("Attribut de lien (après)"), AFTER)
        self.addParameter(QgsProcessingParameterBoolean(WRITE_POLYGONS, tr("Écrire les polygones appariés"), True))
        for name, _option, label, default, minimum in numeric_options():
            self.addParameter(
                QgsProcessingParameterNumber(
                    name, label, QgsProcessingParameterNumber.Double, default, minValue=minimum
                )
            )
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_vector_destination(VECTORS, tr("Vecteurs de déformation"), QgsProcessing.TypeVectorLine)
        self.add_vector_destination(POLYGON_PAIRS, tr("Polygones appariés"), QgsProcessing.TypeVectorPolygon, True)
        self.add_check_destinations(tr("de l'appariement"))
        self.add_file_destination(LOG, tr("Journal"), tr("Journal (*.log)"))
        self.add_file_destination(SUMMARY_FILE, tr("Bilan JSON"), tr("Bilan JSON (*.json)"), by_default=False)
        self.addOutput(QgsProcessingOutputString(SUMMARY, tr("Bilan")))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        program = programs.program_path(programs.PAIRING)
        write_polygons = self.parameterAsBool(parameters, WRITE_POLYGONS, context)
        chosen = self.destinations(
            parameters, context, (VECTORS, POLYGON_PAIRS, CHECK_LAYER), (LOG, PICTURE, SUMMARY_FILE)
        )
        self.refuse_replacing_inputs(parameters, context, (BEFORE, AFTER), [p for p in chosen.values() if p])
        with TemporaryFolder() as work:
            before = self.program_input(parameters, BEFORE, context, feedback, work, "avant")
            after = self.program_input(parameters, AFTER, context, feedback, work, "apres")
            result = os.path.join(work, RESULT_NAME)
            layers, format_options = self.result_format(parameters, context, (chosen[VECTORS], chosen[POLYGON_PAIRS]))
            command = [
                program,
                "--i", before.argument,
                "--o", after.argument,
                "--r", result,
                "--a", before.written_name(self.parameterAsString(parameters, BEFORE_LINK, context)),
                "--b", after.written_name(self.parameterAsString(parameters, AFTER_LINK, context)),
                "--w", "o" if write_polygons and chosen[POLYGON_PAIRS] else "n",
                "--bilan", result + "_bilan.json",
            ]  # fmt: skip
            for parameter, option, _label, _default, _minimum in numeric_options():
                command += [option, repr(self.parameterAsDouble(parameters, parameter, context))]
            command += self.threads_options(parameters, context) + format_options
            command += self.common_options(parameters, context, self.source(parameters, BEFORE, context))
            results = ((result + "_vec" + layers.extension, chosen[VECTORS]),
                       (result + "_poly" + layers.extension, chosen[POLYGON_PAIRS]))  # fmt: skip
            lines = run_program(command, feedback, self.user_names((before, after), results),
                                password_file_environment((before, after), work))
            return {
                VECTORS: self.deliver_layer(context, feedback, result + "_vec" + layers.extension, chosen[VECTORS],
                                            tr("Vecteurs de déformation"), styles.VECTORS),
                POLYGON_PAIRS: self.deliver_layer(context, feedback, result + "_poly" + layers.extension, chosen[POLYGON_PAIRS],
                                                  tr("Polygones appariés")),
                CHECK_LAYER: self.deliver_layer(context, feedback, result + CHECK_LAYER_SUFFIX + ".geojson",
                                                chosen[CHECK_LAYER], tr("Contrôle {}").format(tr("de l'appariement")),
                                                styles.CHECK),
                LOG: self.deliver_file(result + ".log", chosen[LOG]),
                PICTURE: self.deliver_file(result + PICTURE_SUFFIX, chosen[PICTURE]),
                SUMMARY_FILE: self.deliver_file(result + "_bilan.json", chosen[SUMMARY_FILE]),
                SUMMARY: summary_text(lines),
            }  # fmt: skip
