// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "xgeo/projections/XDeclaredSystem.h"

// The coordinate systems the inputs of a run declare. A layer reprojected
// to another system still pairs and moves by its keys and vertices, giving
// vectors and moves of hundreds of kilometres: the declarations are
// compared before anything is written.

// What a file declares: the .prj beside a shapefile (same base name, its
// extension in any case), the CoordSys clause of a MIF header. Undeclared
// when there is none.
XDeclaredSystem ReadDeclaredSystem(const std::string& path);

// Index of the projection the run writes: the given one (-1 when the user
// gave none), else the catalogue system the inputs declare (named on out),
// else L93. Inputs that declare different systems, or another system than
// the given one, stop the run (-1, the two files and systems on err), unless
// force turns that into a warning.
[[nodiscard]] int32_t ChooseRunProjection(const std::vector<std::string>& inputs, int32_t given,
                                          bool force, std::ostream& out, std::ostream& err);

// An input and what it declares, for inputs read already (an OGR layer
// declares its system itself; a reprojected one, the system it was
// reprojected into).
struct DeclaredInput {
  std::string path;
  XDeclaredSystem system;
};

// The same choice from what the inputs declare.
[[nodiscard]] int32_t ChooseRunProjection(const std::vector<DeclaredInput>& inputs, int32_t given,
                                          bool force, std::ostream& out, std::ostream& err);
