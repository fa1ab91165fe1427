// SPDX-License-Identifier: MIT
#pragma once

#include "pairing/NeighbourCheck.h"
#include "pairing/PolygonPairing.h"

struct PairingSettings;

// What a pairing run does, one field per behaviour. The defaults are those of
// a run without --compat; MakePairingProfile is the one place that reads the
// option, and every part of the program reads the field it needs. A new
// behaviour that changes output bytes gets a field here, set off under
// --compat, and a line in CONTRIBUTING.md.
struct PairingProfile {
  // How the polygon pairing tells the direction of a ring: by the sign of its
  // area, or by the turn at its lowest vertex as earlier versions did (a
  // spike there, or noise at its foot, reads a ring backwards).
  OrientationRule orientation = OrientationRule::kSignedArea;
  // Damage checks: each polygon pair measured against the similarity of the
  // homologous pairs that bound its stretch, each vector against its
  // neighbours' (NeighbourDisagreement); a damaged parcel loses its polygons
  // and its stray vectors and is named in the log. Needs every parcel's
  // vectors: parcels are then held until the end, as with deferred_output.
  bool damage_checks = true;
  // Metres a resampled polygon pair may lie from the similarity of the two
  // homologous pairs that bound its stretch, whatever the stretch's length
  // (--ecart), and metres more per metre of a longer stretch (StretchJudge):
  // 2 m over a kilometre, which a smooth re-survey deformation stays within.
  double polygon_tolerance = 0.5;
  double polygon_bend = 0.002;
  NeighbourRule neighbours;
  // With the damage checks, parcels that disagree together are told apart
  // (GroupDisagreements): a zone of them is followed, not set aside, and
  // named once; a boundary that moved is named with its two sides.
  bool disagreement_groups = true;
  // An after ring that runs the other way round than its before ring is
  // turned before the corners are matched: otherwise the order filter cuts
  // its corners down to a few ("Filtrage impossible" on long strips).
  bool after_ring_turned = true;
  // Parcels held, and their records written at the end of the run in the
  // same order, rather than written as they come.
  bool deferred_output = true;
  // A blank link value pairs with another blank one, as in earlier
  // versions; otherwise such parcels are named, drawn and counted.
  bool blank_keys_pair = false;
  // After parcels shadowed by a later one of the same key named in the log
  // ("... duplique dans le fichier apres") and drawn in the check layer.
  bool shadowed_named = true;
  // The MID writer's protections: values and column names cleaned,
  // non-finite coordinates emptied (MifOutputOptions::protection).
  bool mid_protection = true;
  // The outputs declare the charset of the before table (its link values are
  // written as they are read); otherwise the writer's default.
  bool declared_charset = true;
  // The check layer (_controle.geojson) and its picture (_deformation.svg).
  bool check_layer = true;
  // A result name (--r) in a folder that does not exist yet: the folder is
  // made; otherwise the outputs cannot be created.
  bool result_folder_made = true;
  // A quarter or more of either layer without partner is said on the
  // console, with the share.
  bool coverage_warning = true;
  // A run in which most paired parcels are damaged or without homologous
  // points fails (-1), its outputs kept for inspection.
  bool mostly_paired_required = true;
  // With the polygon pairs, the deformation in the forms other tools apply:
  // a PROJ triangulation (_tinshift.json), QGIS Georeferencer points
  // (.points) and GDAL's -gcp options (_gcp.txt).
  bool deformation_files = true;
  // Control characters of link values and names written escaped ("\x1b")
  // in the log, so that showing it on a terminal obeys none; the MID keeps
  // the bytes.
  bool log_escaped = true;
  // A before or after parcel that cannot be read (a vertex that is not a
  // finite number, a damaged record) stops the run, named; otherwise that
  // parcel is lost ("Polygone incorrect" in the log).
  bool unreadable_parcels_refused = true;
  // The vectors and polygons may be written in another format than MIF/MID
  // (--format, or the format of a GDAL input); otherwise MIF/MID only.
  bool other_formats = true;
};

// The profile of a run: the defaults, or every field off (and the earlier
// orientation rule) when --compat answers yes; the tolerances from the
// settings.
PairingProfile MakePairingProfile(const PairingSettings& settings);
