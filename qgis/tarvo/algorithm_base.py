# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: what both algorithms share (inputs written to a temporary
# folder, the projection, the results loaded into the project).
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import configparser
import os
import re
import shutil
import tempfile
from dataclasses import dataclass

from qgis.core import (
    QgsProcessing,
    QgsProcessingAlgorithm,
    QgsProcessingContext,
    QgsProcessingException,
    QgsProcessingFeatureSourceDefinition,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterField,
    QgsProcessingParameterFileDestination,
    QgsProcessingParameterFolderDestination,
    QgsProcessingParameterVectorDestination,
    QgsProcessingParameterNumber,
    QgsProcessingParameterString,
    QgsProcessingParameterVectorLayer,
    QgsProcessingUtils,
    QgsProviderRegistry,
    QgsVectorFileWriter,
    QgsVectorLayer,
)
from qgis.PyQt.QtCore import QUrl
from qgis.PyQt.QtGui import QIcon

from .i18n import tr
from .layer_export import export_layer, file_stem
from .layer_source import direct_input
from .styles import post_processor

PLUGIN_FOLDER = os.path.dirname(os.path.abspath(__file__))
ICON = os.path.join(PLUGIN_FOLDER, "icon.svg")
# Where the reference pages are: beside the plugin in a clone of the
# repository, or installed by the Debian package.
DOCUMENTATION_FOLDERS = (
    os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__)))), "docs"),
    "/usr/share/doc/tarvo",
)

PROJECTION = "PROJECTION"
FORCE = "FORCER"
COMPAT = "COMPAT"
FOLDER = "DOSSIER"
THREADS = "FILS"

# Files the programs write beside their results for checking a run: a layer,
# loaded when the program wrote it, and a picture.
CHECK_LAYER = "CONTROLE"
CHECK_LAYER_SUFFIX = "_controle"
PICTURE = "DEFORMATION"
PICTURE_SUFFIX = "_deformation.svg"



@dataclass(frozen=True)
class ResultFormat:
    """A format the programs write their layers in (--format), the extension
    of the layer's file and the files written with it."""

    label: str  # as the user picks it
    option: str
    extension: str
    companions: tuple = ()

    def files(self, path):
        stem = os.path.splitext(path)[0]
        return [stem + extension for extension in (self.extension,) + self.companions]


GEOPACKAGE = ResultFormat("GeoPackage", "GPKG", ".gpkg")
MIF = ResultFormat("MIF/MID", "MIF", ".mif", (".mid",))
# In the order offered, the default first: a GeoPackage keeps the names and
# types of the fields, which a shapefile cuts and MIF/MID simplifies.
RESULT_FORMATS = (
    GEOPACKAGE,
    MIF,
    ResultFormat("Shapefile", "ESRI Shapefile", ".shp", (".shx", ".dbf", ".prj", ".cpg")),
    ResultFormat("GeoJSON", "GeoJSON", ".geojson"),
    ResultFormat("FlatGeobuf", "FlatGeobuf", ".fgb"),
)
# A destination of any other extension (TAB, CSV, KML...) gets the
# GeoPackage the program writes, converted by QGIS.
CONVERTED_FROM = GEOPACKAGE
# A GeoPackage layer as QGIS's "Save to GeoPackage" names a destination.
_GEOPACKAGE_TABLE = re.compile(r"^ogr:dbname='(?P<path>.*)' table=\"(?P<table>.*)\"(?: \(\w+\))?$")


def format_of_extension(extension):
    return next((f for f in RESULT_FORMATS if f.extension == extension.lower()), None)


class TarvoAlgorithm(QgsProcessingAlgorithm):
    """Base of the algorithms: each writes its input layers to a temporary
    folder, runs its program there, and loads what the program wrote."""

    # The reference page of the algorithm, under docs/.
    HELP_PAGE = "qgis.md"

    def createInstance(self):  # noqa: N802
        return type(self)()

    def icon(self):
        return QIcon(ICON)

    def svgIconPath(self):  # noqa: N802
        return ICON

    def group(self):
        return tr("Mise à jour géométrique")

    def groupId(self):  # noqa: N802
        return "miseajour"

    def helpUrl(self):  # noqa: N802
        return help_url(self.HELP_PAGE)

    def add_layer_parameter(self, name, description, geometry_types, pairs=False, optional=False):
        """A layer input; pairs (polygons given before then after, matched by
        their order) takes the whole layer: no "selected features only",
        which would break the pairs."""
        if pairs:
            self.addParameter(
                QgsProcessingParameterVectorLayer(name, description, geometry_types, optional=optional)
            )
        else:
            self.addParameter(QgsProcessingParameterFeatureSource(name, description, geometry_types))

    def add_link_parameter(self, name, description, parent):
        """The link attribute of a parcel layer: a text field, the layer's
        first one by default (never the GeoPackage's fid, which is no
        attribute of the data)."""
        self.addParameter(
            QgsProcessingParameterField(name, description, None, parent, QgsProcessingParameterField.String)
        )

    def add_common_parameters(self):
        self.addParameter(
            QgsProcessingParameterString(
                PROJECTION,
                tr("Projection (nom court ou code EPSG ; vide : celle de la couche)"),
                optional=True,
            )
        )
        self.addParameter(
            QgsProcessingParameterBoolean(FORCE, tr("Accepter des systèmes de coordonnées différents"), False)
        )
        self.addParameter(
            QgsProcessingParameterBoolean(COMPAT, tr("Fichiers écrits comme par les versions précédentes"), False)
        )

    def add_threads_parameter(self):
        self.addParameter(
            QgsProcessingParameterNumber(
                THREADS,
                tr("Nombre de fils de calcul (0 : tous les cœurs)"),
                QgsProcessingParameterNumber.Integer,
                0,
                minValue=0,
            )
        )

    def threads_options(self, parameters, context):
        return ["--threads", str(self.parameterAsInt(parameters, THREADS, context))]

    def add_folder_parameter(self):
        self.addParameter(QgsProcessingParameterFolderDestination(FOLDER, tr("Dossier des résultats")))

    def add_vector_destination(self, name, description, geometry_type, optional=False):
        """A result layer the user places (a file of any format QGIS writes,
        or a temporary layer)."""
        self.addParameter(
            QgsProcessingParameterVectorDestination(
                name, description, geometry_type, optional=optional, createByDefault=True
            )
        )

    def add_file_destination(self, name, description, file_filter, by_default=True):
        self.addParameter(
            QgsProcessingParameterFileDestination(
                name, description, file_filter, optional=True, createByDefault=by_default
            )
        )

    def add_check_destinations(self, what):
        self.add_vector_destination(CHECK_LAYER, tr("Contrôle {}").format(what), QgsProcessing.TypeVectorAnyGeometry, True)
        self.add_file_destination(PICTURE, tr("Image {}").format(what), "SVG (*.svg)", by_default=False)

    def destinations(self, parameters, context, vectors, files):
        """The paths the user chose for the vector and file destinations named,
        by name ("" when left out)."""
        chosen = {}
        for name in vectors:
            chosen[name] = self.parameterAsOutputLayer(parameters, name, context) or ""
        for name in files:
            chosen[name] = self.parameterAsFileOutput(parameters, name, context) or ""
        for path in chosen.values():
            if path:
                os.makedirs(os.path.dirname(os.path.abspath(_destination_file(path)[0])), exist_ok=True)
        return chosen

    def result_format(self, parameters, context, destinations):
        """The format the program writes its layers in: that of the first of
        destinations (paths) whose extension it writes, else a GeoPackage;
        MIF/MID when the files are asked as earlier versions wrote them. With
        the options that ask for it."""
        if self.parameterAsBool(parameters, COMPAT, context):
            return MIF, []
        for destination in destinations:
            found = format_of_extension(os.path.splitext(_destination_file(destination)[0])[1]) if destination else None
            if found is not None:
                return found, ["--format", found.option]
        return CONVERTED_FROM, ["--format", CONVERTED_FROM.option]

    def deliver_layer(self, context, feedback, written, destination, name, style=None):
        """The layer the program wrote (written) at destination: the same
        files when the destination has written's extension, else converted by
        QGIS into the format of the destination's extension (or into its
        GeoPackage layer); loaded drawn as style when Processing loads it.
        Returns destination, or None when nothing was written or asked."""
        if not destination or not os.path.isfile(written):
            return None
        path, table = _destination_file(destination)
        extension = os.path.splitext(path)[1].lower()
        if table is None and _same_file_key(path) == _same_file_key(written):
            pass
        elif table is None and extension == os.path.splitext(written)[1].lower():
            _copy_layer_files(written, path)
        else:
            _convert_layer(context, written, path, table, name)
        if context.willLoadLayerOnCompletion(destination):
            details = context.layerToLoadOnCompletionDetails(destination)
            details.name = name
            if style:
                details.setPostProcessor(post_processor(style))
        return destination

    def deliver_file(self, written, destination):
        if not destination or not os.path.isfile(written):
            return None
        if _same_file_key(destination) != _same_file_key(written):
            shutil.copyfile(written, destination)
        return destination

    def common_options(self, parameters, context, source):
        """--proj, --force and --compat as the program takes them."""
        options = []
        projection = self.parameterAsString(parameters, PROJECTION, context).strip()
        if not projection:
            projection = _catalogue_code(source.sourceCrs())
        if projection:
            options += ["--proj", projection]
        if self.parameterAsBool(parameters, FORCE, context):
            options += ["--force", "o"]
        if self.parameterAsBool(parameters, COMPAT, context):
            options += ["--compat", "o"]
        return options

    def output_folder(self, parameters, context):
        folder = self.parameterAsFileOutput(parameters, FOLDER, context)
        try:
            os.makedirs(folder, exist_ok=True)
        except OSError as error:
            raise QgsProcessingException(tr("Création impossible du dossier {} : {}").format(folder, error))
        return folder

    def refuse_selections(self, parameters, names):
        """A script may still hand a pair layer as "selected features only":
        refused, as a subset would shift every later pair."""
        for name in names:
            value = parameters.get(name)
            if isinstance(value, QgsProcessingFeatureSourceDefinition) and value.selectedFeaturesOnly:
                raise QgsProcessingException(
                    tr(
                        "{} : les paires de polygones vont par leur ordre, la couche est prise entière "
                        "(pas d'entités sélectionnées seules)"
                    ).format(self.parameterDefinition(name).description())
                )

    def source(self, parameters, name, context):
        source = self.parameterAsSource(parameters, name, context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, name))
        return source

    def program_input(self, parameters, name, context, feedback, work, role):
        """What the program is given for the layer of parameter name: its
        own source when the program reads it as QGIS shows it (layer_source),
        else a copy into a GeoPackage in a folder of its own under work (two
        layers may have the same name), named after the layer; a
        GeoPackage's own feature id column is left out of a copy, as it is no
        attribute of the data."""
        layer = self.parameterAsVectorLayer(parameters, name, context)
        given = direct_input(layer, parameters.get(name))
        if given is None:
            folder = os.path.join(work, role)
            os.makedirs(folder, exist_ok=True)
            source = self.source(parameters, name, context)
            stem = file_stem(layer.name() if layer is not None else "", role)
            given = export_layer(source, folder, stem, context, feedback, _generated_key_fields(layer))
            shown = layer.name() if layer is not None else stem
        else:
            shown = layer.name()
        given.shown_as = tr("la couche « {} »").format(shown)
        return given

    def user_names(self, inputs, results=()):
        """What the program's messages say of each layer handed to it (the
        user's layer instead of the file or table, a temporary copy above
        all) and of each layer it writes in its work folder, results
        ((written, destination)): the user's destination."""
        names = {}
        for given in inputs:
            if given is not None:
                names.update({text: given.shown_as for text in given.message_names})
        for written, destination in results:
            if destination:
                names[written] = _destination_file(destination)[0]
        return names

    def refuse_replacing_inputs(self, parameters, context, layer_names, outputs):
        """Stops before the run when one of the files the program's results
        are delivered to (outputs, with their companions) is the file of an
        input layer, or the same layer of a GeoPackage: the results are
        copied there after the run, which would replace the input. Another
        layer of the input's GeoPackage is no input."""
        inputs = {}
        for name in layer_names:
            path, layer_name = _layer_file(self.parameterAsVectorLayer(parameters, name, context))
            for key in _with_companions(path) if path else ():
                inputs.setdefault(key, set()).add((layer_name or "").lower())
        for output in outputs:
            table = _destination_file(output)[1]
            for path in _with_companions(output):
                if path in inputs and (table is None or table.lower() in inputs[path] or "" in inputs[path]):
                    raise QgsProcessingException(
                        tr(
                            "Le résultat {} remplacerait une couche d'entrée : choisissez un autre dossier "
                            "ou un autre nom"
                        ).format(output)
                    )

    def load_result(self, context, path, name, output, style=None):
        """Loads path into the project at the end of the run when the
        program wrote it, drawn as style (styles.VECTORS, styles.CHECK);
        returns the path, or None."""
        if not os.path.isfile(path):
            return None
        details = QgsProcessingContext.LayerDetails(name, context.project(), output)
        if style:
            details.setPostProcessor(post_processor(style))
        context.addLayerToLoadOnCompletion(path, details)
        return path


def help_url(page):
    """The reference page as a local file when there is one, else on the
    project's repository (metadata.txt's repository, from
    packaging/project.ini)."""
    for folder in DOCUMENTATION_FOLDERS:
        path = os.path.join(folder, page)
        if os.path.isfile(path):
            return QUrl.fromLocalFile(path).toString()
    metadata = configparser.ConfigParser(interpolation=None)
    metadata.read(os.path.join(PLUGIN_FOLDER, "metadata.txt"), encoding="utf-8")
    repository = metadata.get("general", "repository", fallback="")
    return "{}/blob/main/docs/{}".format(repository.rstrip("/"), page) if repository else ""


def summary_text(lines):
    """The program's summary: its standard output from "Bilan :" on."""
    for index, line in enumerate(lines):
        if line.strip() == "Bilan :":
            return "\n".join(lines[index:])
    return ""


def _catalogue_code(crs):
    # The programs take an EPSG code of a system of their catalogue and say
    # so when they do not know it.
    authid = crs.authid() if crs.isValid() else ""
    return authid.split(":", 1)[1] if authid.upper().startswith("EPSG:") else ""


def _same_file_key(path):
    return os.path.normcase(os.path.realpath(path))


def _with_companions(path):
    path = _destination_file(path)[0]
    stem, extension = os.path.splitext(path)
    found = format_of_extension(extension)
    companions = found.companions if found is not None else ()
    return {_same_file_key(p) for p in [path] + [stem + c for c in companions] + [stem + c.upper() for c in companions]}


def _destination_file(destination):
    """The file of a destination and its layer when it names one of a
    GeoPackage ("ogr:dbname='...' table=..." or "file|layername=...")."""
    match = _GEOPACKAGE_TABLE.match(destination)
    if match:
        return match.group("path"), match.group("table")
    path, _key, layer = destination.partition("|layername=")
    return path, layer or None


def _copy_layer_files(written, path):
    """The files of the layer written, under the name of path; a file of the
    destination's earlier layer that the format has and written lacks is
    removed, so that it cannot be read with the new one (a stale .cpg)."""
    found = format_of_extension(os.path.splitext(written)[1])
    sources = found.files(written) if found is not None else [written]
    targets = found.files(path) if found is not None else [path]
    for source, target in zip(sources, targets):
        if os.path.isfile(source):
            shutil.copyfile(source, target)
        elif os.path.isfile(target):
            os.remove(target)


def _convert_layer(context, written, path, table, name):
    layer = QgsVectorLayer(written, name, "ogr")
    options = QgsVectorFileWriter.SaveVectorOptions()
    if table is not None:
        options.driverName = GEOPACKAGE.option
        options.layerName = table
        if os.path.isfile(path):
            options.actionOnExistingFile = QgsVectorFileWriter.CreateOrOverwriteLayer
    else:
        options.driverName = QgsVectorFileWriter.driverForExtension(os.path.splitext(path)[1]) or GEOPACKAGE.option
    options.fileEncoding = "UTF-8"
    error = QgsVectorFileWriter.writeAsVectorFormatV3(layer, path, context.transformContext(), options)
    if error[0] != QgsVectorFileWriter.NoError:
        raise QgsProcessingException(tr("Écriture impossible de {} : {}").format(path, error[1]))


def _layer_file(layer):
    """The file of an OGR layer and its layer name (None: not said), or
    (None, None)."""
    if layer is None or layer.providerType() != "ogr":
        return None, None
    parts = QgsProviderRegistry.instance().decodeUri("ogr", layer.source())
    return parts.get("path") or None, parts.get("layerName") or None


def _generated_key_fields(layer):
    if layer is None or layer.providerType() != "ogr":
        return []
    if layer.dataProvider().storageType() != "GPKG":
        return []
    return list(layer.primaryKeyAttributes())


class TemporaryFolder:
    """A folder under Processing's temporary folder for the inputs written
    for a program, removed when the run ends."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="tarvo_", dir=QgsProcessingUtils.tempFolder())
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
        return False


ANY_GEOMETRY = [QgsProcessing.TypeVectorAnyGeometry]
POLYGONS = [QgsProcessing.TypeVectorPolygon]
