# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: "Mettre à jour une couche", the whole job in one step: the
# parcels paired, then each layer moved along their deformation.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os

from qgis.core import (
    QgsProcessing,
    QgsProcessingMultiStepFeedback,
    QgsProcessingOutputMultipleLayers,
    QgsProcessingOutputString,
    QgsProcessingOutputVectorLayer,
    QgsProcessingParameterEnum,
    QgsProcessingParameterMultipleLayers,
    QgsProcessingException,
)

from . import mover_algorithm as mover
from . import pairing_algorithm as pairing
from . import styles
from .algorithm_base import (
    CHECK_LAYER,
    CHECK_LAYER_SUFFIX,
    COMPAT,
    FORCE,
    POLYGONS,
    PROJECTION,
    RESULT_FORMATS,
    THREADS,
    TarvoAlgorithm,
)
from .i18n import tr
from .layer_export import file_stem

LAYERS = "COUCHES"
FORMAT = "FORMAT"
MOVED_LAYERS = "COUCHES_DEPLACEES"
CHECK_LAYERS = "CONTROLES"
SUMMARY = "BILAN"
PAIRING_NAME = "parcelles"


class UpdateAlgorithm(TarvoAlgorithm):
    def name(self):
        return "mettre_a_jour"

    def displayName(self):  # noqa: N802
        return tr("Mettre à jour une couche")

    def shortHelpString(self):  # noqa: N802
        return (
            tr(
                "<p>Tout le travail en une fois : les parcelles avant et après sont appariées (comme "
                "« Apparier les parcelles »), puis chaque couche à déplacer suit la déformation "
                "trouvée (comme « Déplacer une couche »).</p>"
            )
            + pairing.link_help()
            + tr(
                "<p>Les feuilles appariées vont par paires, dans l'ordre : pour chaque feuille "
                "cadastrale, son contour avant puis son contour après, avec autant de sommets, dans le "
                "même ordre. Les sommets hors de toute feuille ne bougent pas. Sans feuilles, la feuille est "
                "l'enveloppe convexe des parcelles.</p>"
                "<p>Le dossier des résultats reçoit les vecteurs de déformation et les polygones "
                "appariés (parcelles_vec, parcelles_poly), chaque couche déplacée sous son nom, dans le "
                "format choisi (GeoPackage par défaut, qui garde les noms et les types des champs), "
                "les journaux et les couches de contrôle ; le bilan des deux programmes s'affiche dans "
                "le journal et est rendu en sortie.</p>"
            )
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_layer_parameter(pairing.BEFORE, tr("Parcelles avant"), POLYGONS)
        self.add_link_parameter(pairing.BEFORE_LINK, tr("Attribut de lien (avant)"), pairing.BEFORE)
        self.add_layer_parameter(pairing.AFTER, tr("Parcelles après"), POLYGONS)
        self.add_link_parameter(pairing.AFTER_LINK, tr("Attribut de lien (après)"), pairing.AFTER)
        self.add_layer_parameter(
            mover.SHEET_PAIRS, tr("Feuilles appariées (avant puis après)"), POLYGONS, pairs=True, optional=True
        )
        self.addParameter(
            QgsProcessingParameterMultipleLayers(LAYERS, tr("Couches à déplacer"), QgsProcessing.TypeVectorAnyGeometry)
        )
        self.add_threads_parameter()
        self.add_common_parameters()
        self.add_folder_parameter()
        self.addParameter(
            QgsProcessingParameterEnum(
                FORMAT, tr("Format des couches résultats"), [f.label for f in RESULT_FORMATS], defaultValue=0
            )
        )
        self.addOutput(QgsProcessingOutputMultipleLayers(MOVED_LAYERS, tr("Couches déplacées")))
        self.addOutput(QgsProcessingOutputVectorLayer(pairing.VECTORS, tr("Vecteurs de déformation")))
        self.addOutput(QgsProcessingOutputVectorLayer(pairing.POLYGON_PAIRS, tr("Polygones appariés")))
        self.addOutput(QgsProcessingOutputMultipleLayers(CHECK_LAYERS, tr("Couches de contrôle")))
        self.addOutput(QgsProcessingOutputString(SUMMARY, tr("Bilan")))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        import processing

        self.refuse_selections(parameters, (mover.SHEET_PAIRS,))
        layers = self.parameterAsLayerList(parameters, LAYERS, context)
        if not layers:
            raise QgsProcessingException(tr("Aucune couche à déplacer"))
        folder = self.output_folder(parameters, context)
        extension = RESULT_FORMATS[self.parameterAsEnum(parameters, FORMAT, context)].extension
        shared = {name: parameters[name] for name in (PROJECTION, FORCE, COMPAT, THREADS) if name in parameters}
        steps = QgsProcessingMultiStepFeedback(1 + len(layers), feedback)
        paired = processing.run(
            "tarvo:apparier",
            dict(
                shared,
                **{name: parameters[name] for name in (pairing.BEFORE, pairing.BEFORE_LINK, pairing.AFTER,
                                                        pairing.AFTER_LINK)},
                **{pairing.WRITE_POLYGONS: True,
                   pairing.VECTORS: os.path.join(folder, PAIRING_NAME + "_vec" + extension),
                   pairing.POLYGON_PAIRS: os.path.join(folder, PAIRING_NAME + "_poly" + extension),
                   CHECK_LAYER: os.path.join(folder, PAIRING_NAME + CHECK_LAYER_SUFFIX + ".geojson"),
                   pairing.LOG: os.path.join(folder, PAIRING_NAME + ".log"),
                   pairing.SUMMARY_FILE: os.path.join(folder, PAIRING_NAME + "_bilan.json")},
            ),
            context=context, feedback=steps, is_child_algorithm=True,
        )  # fmt: skip
        summaries = [tr("Appariement des parcelles") + "\n" + paired[pairing.SUMMARY]]
        checks = [paired[CHECK_LAYER]] if paired.get(CHECK_LAYER) else []
        self.load_result(context, paired[pairing.VECTORS], tr("Vecteurs de déformation"), pairing.VECTORS, styles.VECTORS)
        self.load_result(context, paired[pairing.POLYGON_PAIRS], tr("Polygones appariés"), pairing.POLYGON_PAIRS)
        if checks:
            self.load_result(context, checks[0], tr("Contrôle {}").format(tr("de l'appariement")), CHECK_LAYERS,
                             styles.CHECK)
        moved_layers = []
        for number, layer in enumerate(layers):
            if feedback.isCanceled():
                break
            steps.setCurrentStep(1 + number)
            stem = os.path.join(folder, file_stem(layer.name(), "couche_{}".format(number + 1)))
            moved = processing.run(
                "tarvo:deplacer",
                dict(shared, **{mover.PARCEL_PAIRS: paired[pairing.POLYGON_PAIRS],
                                mover.SHEET_PAIRS: parameters.get(mover.SHEET_PAIRS), mover.LAYER: layer,
                                mover.MOVED_LAYER: stem + extension, CHECK_LAYER: stem + CHECK_LAYER_SUFFIX + ".geojson",
                                mover.LOG: stem + "_log.csv", mover.SUMMARY_FILE: stem + "_bilan.json"}),
                context=context, feedback=steps, is_child_algorithm=True,
            )  # fmt: skip
            if moved.get(mover.MOVED_LAYER):
                moved_layers.append(moved[mover.MOVED_LAYER])
                self.load_result(context, moved[mover.MOVED_LAYER], tr("{} déplacée").format(layer.name()), MOVED_LAYERS)
            if moved.get(CHECK_LAYER):
                checks.append(moved[CHECK_LAYER])
                self.load_result(context, moved[CHECK_LAYER], tr("Contrôle de {}").format(layer.name()), CHECK_LAYERS,
                                 styles.CHECK)
            summaries.append(tr("Déplacement de {}").format(layer.name()) + "\n" + moved[mover.SUMMARY])
        return {
            MOVED_LAYERS: moved_layers,
            pairing.VECTORS: paired[pairing.VECTORS],
            pairing.POLYGON_PAIRS: paired[pairing.POLYGON_PAIRS],
            CHECK_LAYERS: checks,
            SUMMARY: "\n\n".join(summaries),
        }
