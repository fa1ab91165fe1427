# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: what a console program is given for a QGIS layer. The
# programs read every layer GDAL reads (a GeoPackage, a shapefile, a GeoJSON,
# a PostGIS table...), so a layer whose features are those of its source is
# handed over as it is, named as the programs name a layer
# ("file.gpkg|layername=x", "PG:...|layername=schema.table"); any other (a
# memory or virtual layer, a filter, a selection, unsaved edits, fields of
# joins or expressions...: see direct_input) is copied into a temporary
# GeoPackage.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os
from dataclasses import dataclass, field

from qgis.core import (
    QgsApplication,
    QgsAuthMethodConfig,
    QgsDataProvider,
    QgsDataSourceUri,
    QgsFields,
    QgsProcessingFeatureSourceDefinition,
    QgsProviderRegistry,
    QgsWkbTypes,
)

# How the programs name one layer of a data source.
LAYER_KEY = "|layername="
# GDAL drivers of files whose layer the programs read as QGIS shows it.
# Others (CSV, GPX, KML...) need open options or give other fields through
# GDAL alone, and are copied.
DIRECT_FILE_DRIVERS = frozenset(
    ("GPKG", "ESRI Shapefile", "GeoJSON", "GeoJSONSeq", "FlatGeobuf", "MapInfo File", "SQLite", "EDIGEO")
)
SHAPEFILE_DRIVER = "ESRI Shapefile"
# Offset of the language driver byte in a dBASE header (0: none said).
DBASE_LANGUAGE_DRIVER = 29
# Files the programs read with their own readers, named alone.
NATIVE_EXTENSIONS = (".shp", ".mif")
# The schema whose tables GDAL names without it.
PUBLIC_SCHEMA = "public"
# PostGIS column types of any geometry, and the layer types of no kind.
GENERIC_GEOMETRY = ("GEOMETRY", "GEOMETRYCOLLECTION")
UNTYPED = (QgsWkbTypes.Unknown, QgsWkbTypes.NoGeometry)
# The authentication method whose user and password can be given to libpq.
BASIC_AUTHENTICATION = "Basic"


@dataclass(frozen=True)
class DatabaseLogin:
    """A password libpq needs for a connection, with what its password file
    matches it by."""

    host: str
    port: str
    database: str
    user: str
    password: str

    def password_file_line(self):
        fields = (self.host or "*", self.port or "*", self.database or "*", self.user or "*", self.password)
        return ":".join(_password_file_field(text) for text in fields)


@dataclass
class ProgramInput:
    """A layer as a program is given it."""

    argument: str  # the file option's value
    layer_name: str  # the layer's name in the program (its outputs are named after it)
    shown_as: str = ""  # how messages name it to the user
    copied: bool = False
    # Name of each field in what the program reads, by its name in the layer
    # (a copy may rename a field that two names in different case share).
    field_names: dict = field(default_factory=dict)
    login: DatabaseLogin = None
    # Texts of the program's messages that stand for this layer.
    message_names: tuple = ()

    def written_name(self, name):
        return self.field_names.get(name, name)


def direct_input(layer, value=None):
    """The ProgramInput for layer read from its own source, or None when it
    must be copied. value is the parameter's value, which may ask for the
    selected features only or a number of them."""
    if layer is None or not layer.isValid() or not _whole_layer(layer, value):
        return None
    provider = layer.providerType()
    if provider == "ogr":
        return _file_input(layer)
    if provider == "postgres":
        return _postgis_input(layer)
    return None


def _whole_layer(layer, value):
    """True when the program, reading the layer's source, sees the features
    and fields QGIS shows: no selection or limit asked, no filter, no
    unsaved edits, no field of a join or an expression, the source's own
    system."""
    if isinstance(value, QgsProcessingFeatureSourceDefinition):
        if value.selectedFeaturesOnly or value.featureLimit not in (-1, None):
            return False
        if getattr(value, "filterExpression", ""):
            return False
    if layer.subsetString():
        return False
    if layer.isEditable() and layer.isModified():
        return False
    fields = layer.fields()
    if any(fields.fieldOrigin(index) != QgsFields.OriginProvider for index in range(fields.count())):
        return False
    return layer.crs() == layer.dataProvider().crs()


def _file_input(layer):
    parts = QgsProviderRegistry.instance().decodeUri("ogr", layer.source())
    path = parts.get("path") or ""
    if not path or path.startswith("/vsi") or not os.path.isfile(path):
        return None
    if parts.get("openOptions") or parts.get("geometryType") or parts.get("subset"):
        return None
    driver = layer.dataProvider().storageType()
    if driver not in DIRECT_FILE_DRIVERS:
        return None
    if driver == SHAPEFILE_DRIVER and not _declares_code_page(path):
        # QGIS decodes its text as the layer's encoding says, which the
        # programs cannot know: the copy holds the text the user sees.
        return None
    name = parts.get("layerName") or _provider_layer_name(layer)
    if not name:
        return None
    if os.path.splitext(path)[1].lower() in NATIVE_EXTENSIONS:
        # Read by the programs' own readers, as from the console.
        argument = path
    else:
        argument = path + LAYER_KEY + name
    return ProgramInput(argument, name, message_names=(argument,))


def _declares_code_page(path):
    """True when a shapefile says how its text is written: a .cpg file, or
    the language driver byte of its dBASE table."""
    stem = os.path.splitext(path)[0]
    if any(os.path.isfile(stem + extension) for extension in (".cpg", ".CPG")):
        return True
    for extension in (".dbf", ".DBF"):
        if os.path.isfile(stem + extension):
            with open(stem + extension, "rb") as table:
                header = table.read(DBASE_LANGUAGE_DRIVER + 1)
            return len(header) > DBASE_LANGUAGE_DRIVER and header[DBASE_LANGUAGE_DRIVER] != 0
    return False


def _provider_layer_name(layer):
    """The name GDAL gives the layer, as its provider lists it: asked of
    QGIS's own connection, as a second one opened here on a GeoPackage that
    QGIS holds in WAL mode would break the locks of the first."""
    for description in layer.dataProvider().subLayers():
        parts = description.split(QgsDataProvider.sublayerSeparator())
        if len(parts) > 1 and parts[1]:
            return parts[1]
    return ""


def _postgis_input(layer):
    uri = QgsDataSourceUri(layer.source())
    if uri.sql() or not uri.table() or uri.table().lstrip().startswith("("):
        return None  # a filter, or a query rather than a table
    login = _login(uri)
    if login is None:
        return None
    # Never the password: it would be seen by every user of the machine in
    # the program's command line (ps, /proc) and in the Processing log. It
    # goes to the program through a password file of the run (login).
    source = "PG:" + _connection_string(uri, login)
    columns = _geometry_columns(uri, login)
    if columns is None:
        return None  # QGIS's own connection reads it
    if columns.get(uri.geometryColumn()) in GENERIC_GEOMETRY and uri.wkbType() not in UNTYPED:
        return None  # QGIS shows the features of one kind, the programs would read all
    name = uri.table() if uri.schema() in ("", PUBLIC_SCHEMA) else "{}.{}".format(uri.schema(), uri.table())
    if len(columns) > 1:
        name = "{}({})".format(name, uri.geometryColumn())
    argument = source + LAYER_KEY + name
    return ProgramInput(argument, name, login=login if login.password else None, message_names=(argument, source))


def _login(uri):
    """The user and password of the connection: those of the QGIS
    authentication configuration it names, else its own; None when the
    configuration is of a kind libpq is not given (certificates...)."""
    user, password = uri.username(), uri.password()
    if uri.authConfigId():
        config = QgsAuthMethodConfig()
        if not QgsApplication.authManager().loadAuthenticationConfig(uri.authConfigId(), config, True):
            return None
        if config.method() != BASIC_AUTHENTICATION:
            return None
        user, password = config.config("username"), config.config("password")
    return DatabaseLogin(uri.host(), uri.port(), uri.database(), user, password)


def _geometry_columns(uri, login):
    """The declared type of each geometry column of the layer's table, by
    column; None when the database cannot be asked. Asked in this process,
    where the password stays."""
    from osgeo import ogr

    # Only the table's own layer: no list of every table of the database.
    dataset = ogr.Open("PG:" + _connection_string(uri, login, with_password=True) + " tables=''")
    if dataset is None:
        return None
    result = dataset.ExecuteSQL(
        "SELECT f_geometry_column, upper(type) FROM geometry_columns "
        "WHERE f_table_schema = {} AND f_table_name = {}".format(
            _sql_text(uri.schema() or PUBLIC_SCHEMA), _sql_text(uri.table())
        )
    )
    if result is None:
        return None
    columns = {feature.GetField(0): feature.GetField(1) for feature in result}
    dataset.ReleaseResultSet(result)
    return columns


def _connection_string(uri, login, with_password=False):
    """The libpq connection string of uri as login connects, with its
    password only for a connection of this process."""
    words = [("service", uri.service()), ("dbname", uri.database()), ("host", uri.host()), ("port", uri.port()),
             ("user", login.user)]  # fmt: skip
    if uri.sslMode() != QgsDataSourceUri.SslPrefer:
        words.append(("sslmode", QgsDataSourceUri.encodeSslMode(uri.sslMode())))
    if with_password:
        words.append(("password", login.password))
    return " ".join("{}={}".format(key, _connection_value(value)) for key, value in words if value)


def _sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def _connection_value(text):
    """A value of a libpq connection string: quoted when empty or holding a
    blank, a quote or a backslash."""
    if text and not any(c in text for c in " '\\\t"):
        return text
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def _password_file_field(text):
    return text.replace("\\", "\\\\").replace(":", "\\:")


def password_file_environment(inputs, folder):
    """The environment that gives the programs the passwords of inputs
    (ProgramInput or None) without their command line: a libpq password
    file in folder (the run's temporary folder, read by its owner only),
    followed by the lines of the user's own, which it stands in for. {}
    when no input has a password; a variable of None is removed from the
    program's environment."""
    logins = [i.login for i in inputs if i is not None and i.login is not None]
    if not logins:
        return {}
    lines = [login.password_file_line() for login in dict.fromkeys(logins)]
    own = os.environ.get("PGPASSFILE") or os.path.join(os.path.expanduser("~"), ".pgpass")
    if os.path.isfile(own):
        with open(own, encoding="utf-8", errors="replace") as existing:
            lines += [line.rstrip("\n") for line in existing]
    path = os.path.join(folder, "pgpass")
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(descriptor, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    # libpq would take a PGPASSWORD of the user's environment before the
    # file, for every connection.
    return {"PGPASSFILE": path, "PGPASSWORD": None}
