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
    QgsProcessingOutputFile,
    QgsProcessingOutputString,
    QgsProcessingOutputVectorLayer,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterNumber,
    QgsProcessingParameterString,
)

from . import programs, styles
from .algorithm_base import (
    CHECK_LAYER_SUFFIX,
    PICTURE_SUFFIX,
    POLYGONS,
    TarvoAlgorithm,
    TemporaryFolder,
    summary_text,
)
from .i18n import tr
from .program_run import run_program

BEFORE = "AVANT"
BEFORE_LINK = "LIEN_AVANT"
AFTER = "APRES"
AFTER_LINK = "LIEN_APRES"
WRITE_POLYGONS = "POLYGONES"
NAME = "NOM"

VECTORS = "VECTEURS"
POLYGON_PAIRS = "POLYGONES_APPARIES"
LOG = "JOURNAL"
SUMMARY = "BILAN"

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
            "<p>L'algorithme trouve les sommets homologues des parcelles de même lien et écrit dans le "
            "dossier des résultats les vecteurs de déformation (NOM_vec.mif), les polygones appariés "
            "(NOM_poly.mif : chaque parcelle avant suivie de son après, à donner à « Déplacer une "
            "couche »), le journal NOM.log et la couche de contrôle. Le bilan du programme TarvoPairing "
            "s'affiche dans le journal.</p>"
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(BEFORE, tr("Parcelles avant"), POLYGONS)
        self.add_link_parameter(BEFORE_LINK, tr("Attribut de lien (avant)"), BEFORE)
        self.add_layer_parameter(AFTER, tr("Parcelles après"), POLYGONS)
        self.add_link_parameter(AFTER_LINK, tr("Attribut de lien (après)"), AFTER)
        self.addParameter(QgsProcessingParameterString(NAME, tr("Nom des résultats"), "resultat"))
        self.addParameter(QgsProcessingParameterBoolean(WRITE_POLYGONS, tr("Écrire les polygones appariés"), True))
        for name, _option, label, default, minimum in numeric_options():
            self.addParameter(
                QgsProcessingParameterNumber(
                    name, label, QgsProcessingParameterNumber.Double, default, minValue=minimum
                )
            )
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_folder_parameter()
        self.addOutput(QgsProcessingOutputVectorLayer(VECTORS, tr("Vecteurs de déformation")))
        self.addOutput(QgsProcessingOutputVectorLayer(POLYGON_PAIRS, tr("Polygones appariés")))
        self.addOutput(QgsProcessingOutputFile(LOG, tr("Journal")))
        self.addOutput(QgsProcessingOutputString(SUMMARY, tr("Bilan")))
        self.add_check_outputs(tr("de l'appariement"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        program = programs.program_path(programs.PAIRING)
        folder = self.output_folder(parameters, context)
        name = self.parameterAsString(parameters, NAME, context).strip() or "resultat"
        result = os.path.join(folder, name)
        write_polygons = self.parameterAsBool(parameters, WRITE_POLYGONS, context)
        suffixes = ("_vec.mif", "_poly.mif", ".log", CHECK_LAYER_SUFFIX + ".geojson", PICTURE_SUFFIX)
        self.refuse_replacing_inputs(parameters, context, (BEFORE, AFTER), [result + s for s in suffixes])
        with TemporaryFolder() as work:
            before = self.export(parameters, BEFORE, context, feedback, work, "avant")
            after = self.export(parameters, AFTER, context, feedback, work, "apres")
            command = [
                program,
                "--i", before.path,
                "--o", after.path,
                "--r", result,
                "--a", before.written_name(self.parameterAsString(parameters, BEFORE_LINK, context)),
                "--b", after.written_name(self.parameterAsString(parameters, AFTER_LINK, context)),
                "--w", "o" if write_polygons else "n",
            ]  # fmt: skip
            for parameter, option, _label, _default, _minimum in numeric_options():
                command += [option, repr(self.parameterAsDouble(parameters, parameter, context))]
            command += self.threads_options(parameters, context)
            command += self.common_options(parameters, context, self.source(parameters, BEFORE, context))
            lines = run_program(command, feedback)
        return {
            VECTORS: self.load_result(context, result + "_vec.mif", name + "_vec", VECTORS, styles.VECTORS),
            POLYGON_PAIRS: self.load_result(context, result + "_poly.mif", name + "_poly", POLYGON_PAIRS)
            if write_polygons
            else None,
            LOG: result + ".log",
            SUMMARY: summary_text(lines),
            **self.check_results(context, result, name),
        }
