// SPDX-License-Identifier: MIT
#pragma once

#include "mover/MovePoint.h"
#include "mover/ParcelSelection.h"

struct MoverSettings;

// What a TarvoMover run does, one field per behaviour. The defaults are those
// of a run without --compat; MakeMoverProfile is the one place that reads the
// option, and every part of the program reads the field it needs. A new
// behaviour that changes output bytes gets a field here, set off under
// --compat, and a line in CONTRIBUTING.md.
struct MoverProfile {
  // How the parcel and sheet files are cut into before/after pairs: by
  // record position (a degenerate or missing member leaves its pair out), or
  // after dropping the features under 3 vertices as earlier versions did.
  PairRule pair_rule = PairRule::kByFilePosition;
  // Majority at shared corners, interpolation per ring, closed triangle
  // edges (MoveRules).
  MoveRules move;
  // A feature whose move gives a non-finite coordinate is written unmoved
  // (or empty when its own coordinates are not finite either), and said.
  bool non_finite_replaced = true;
  // A feature that cannot be loaded (a vertex that is not a finite number,
  // a damaged record) is written empty (NONE) with its attribute row, and
  // said; otherwise it is left out of the output.
  bool unloadable_written_empty = true;
  // A parcel or sheet of the pair files that cannot be read (a vertex that
  // is not a finite number, a damaged record) stops the run, named;
  // otherwise its pair is left out without a word.
  bool unreadable_pairs_refused = true;
  // The MID writer's protections: values and column names cleaned,
  // non-finite coordinates emptied (MifOutputOptions::protection).
  bool mid_protection = true;
  // The output declares the charset of the file moved (its attributes are
  // written as they are read); otherwise the writer's default.
  bool declared_charset = true;
  // The check layer (_controle.geojson) and its picture (_deformation.svg).
  bool check_layer = true;
  // A parcel or sheet file whose pairs are for the most part empty (the
  // pairing's damaged or failed parcels) is refused, the reason said.
  bool empty_pairs_refused = true;
  // Without --f, the parcels' hull is the one sheet; otherwise --f is
  // required.
  bool sheets_from_parcels = true;
  // That hull widened by kHullSheetMargin, the band moving with the hull's
  // vertices; otherwise what lies beyond the outermost parcels stays.
  bool hull_widened = true;
  // Vertices every kMarginSpacing metres in the margins of the sheets that
  // reach beyond the parcels' hull, far from every known vertex and in no
  // parcel, moved by a smooth fit of the vectors around (MarginVertices);
  // otherwise the field's triangles reach from the outermost parcels to the
  // sheet edge, straight across the deformation's bends (decimetres over a
  // few hundred metres).
  bool margin_filled = true;
  // Without --f, the widened hull's ring has a vertex every kMarginSpacing
  // metres, each moved by that smooth fit; otherwise its vertices are those
  // of the hull, each moved as the hull vertex it comes from.
  bool hull_ring_fitted = true;
  // A parcel file whose pairs mostly join polygons apart (a layer given for
  // --p), or whose parcels are larger than the sheets (--p and --f the other
  // way round), is refused; otherwise the layer is moved by them.
  bool pair_files_judged = true;
  // The sheet pairs' deformation is compared with the parcel pairs'; a
  // disagreement far beyond the vectors' spread stops the run.
  bool chain_compared = true;
  // A layer whose vertices lie on the after parcels' corners rather than on
  // the before ones stops the run (unless --deplacee o).
  bool moved_layer_refused = true;
  // A layer with Z or M values is told that the MIF output keeps x and y
  // only.
  bool dropped_coordinates_said = true;
  // Records of the layer to move without geometry (a null shape, a MIF
  // object NONE, a GDAL feature without geometry) are said, with their
  // positions, kept or not in the moved layer.
  bool geometryless_said = true;
  // Those records are kept in their place in the moved layer, with their
  // attributes and without geometry (MIF NONE, a GDAL feature without
  // geometry), rather than left out.
  bool geometryless_kept = true;
  // A feature with vertices in paired parcels and others far from every
  // paired parcel (MovedVertex::far_from_pairs: in parcels the pairing
  // left without partner or set aside) is said, counted and shown in the
  // check layer ("a cheval"): its parts follow different deformations.
  bool straddling_said = true;
  // The CSV log starts with its column names, which CSV readers (GDAL's
  // among them) need on the first line; the version is its first row
  // ("0, 0, TarvoMover version 1.3"). Otherwise the version line comes
  // first.
  bool log_columns_first = true;
  // MIF/MID columns declared by the kind of their field (integer, date,
  // logical, float), a missing number or date written empty; otherwise by
  // the schema type, every value as read (asterisks, zeros).
  bool typed_columns = true;
  // A multi-point is written to MIF as a MULTIPOINT object, its points
  // kept apart; otherwise as a PLINE joining them, as earlier versions did.
  bool multipoint_objects = true;
  // The moved layer may be written in another format than MIF/MID
  // (--format, or the format of a GDAL input); otherwise MIF/MID only.
  bool other_formats = true;
};

// The profile of a run: the defaults, or every field off (and the earlier
// pair rule) when --compat answers yes.
MoverProfile MakeMoverProfile(const MoverSettings& settings);
