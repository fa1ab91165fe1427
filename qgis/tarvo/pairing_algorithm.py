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
    QgsProcessingOutputVectorLayer,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterField,
    QgsProcessingParameterNumber,
    QgsProcessingParameterString,
)

from . import programs
from .algorithm_base import (
    CHECK_LAYER_SUFFIX,
    PICTURE_SUFFIX,
    POLYGONS,
    TarvoAlgorithm,
    TemporaryFolder,
)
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

# The program's numeric options: parameter, option, label, default, minimum.
NUMERIC_OPTIONS = (
    ("ALIGNEMENT", "--alig", "Angle maximum d'alignement (degres)", 10.0, 0.0),
    ("DIFFERENCE", "--diff", "Difference angulaire maximale (degres)", 10.0, 0.0),
    ("TAILLE", "--size", "Taille minimale des vecteurs de deformation (m)", 0.1, 0.0),
    ("LONGUEUR_MAX", "--maxvec", "Longueur mediane maximale des vecteurs (m)", 100.0, 0.0),
    ("ECART", "--ecart", "Ecart maximal des polygones apparies (m)", 0.5, 0.0),
)


class PairingAlgorithm(TarvoAlgorithm):
    def name(self):
        return "apparier"

    def displayName(self):  # noqa: N802
        return "Apparier les parcelles"

    def shortHelpString(self):  # noqa: N802
        return (
            "Compare une couche de parcelles avant et une couche apres dont les objets partagent un "
            "attribut de lien, trouve les sommets homologues et ecrit les vecteurs de deformation "
            "(NOM_vec.mif) et les polygones apparies (NOM_poly.mif, a donner a \"Deplacer une couche\"), "
            "avec le journal NOM.log, dans le dossier des resultats. Les couches sont passees au "
            "programme TarvoPairing en shapefiles UTF-8 temporaires ; son bilan s'affiche dans le journal."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(BEFORE, "Parcelles avant", POLYGONS)
        self.addParameter(QgsProcessingParameterField(BEFORE_LINK, "Attribut de lien (avant)", None, BEFORE))
        self.add_layer_parameter(AFTER, "Parcelles apres", POLYGONS)
        self.addParameter(QgsProcessingParameterField(AFTER_LINK, "Attribut de lien (apres)", None, AFTER))
        self.addParameter(QgsProcessingParameterString(NAME, "Nom des resultats", "resultat"))
        self.addParameter(QgsProcessingParameterBoolean(WRITE_POLYGONS, "Ecrire les polygones apparies", True))
        for name, _option, label, default, minimum in NUMERIC_OPTIONS:
            self.addParameter(
                QgsProcessingParameterNumber(
                    name, label, QgsProcessingParameterNumber.Double, default, minValue=minimum
                )
            )
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_folder_parameter()
        self.addOutput(QgsProcessingOutputVectorLayer(VECTORS, "Vecteurs de deformation"))
        self.addOutput(QgsProcessingOutputVectorLayer(POLYGON_PAIRS, "Polygones apparies"))
        self.addOutput(QgsProcessingOutputFile(LOG, "Journal"))
        self.add_check_outputs("de l'appariement")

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
            for parameter, option, _label, _default, _minimum in NUMERIC_OPTIONS:
                command += [option, repr(self.parameterAsDouble(parameters, parameter, context))]
            command += self.threads_options(parameters, context)
            command += self.common_options(parameters, context, self.source(parameters, BEFORE, context))
            run_program(command, feedback)
        return {
            VECTORS: self.load_result(context, result + "_vec.mif", name + "_vec", VECTORS),
            POLYGON_PAIRS: self.load_result(context, result + "_poly.mif", name + "_poly", POLYGON_PAIRS)
            if write_polygons
            else None,
            LOG: result + ".log",
            **self.check_results(context, result, name),
        }
