// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "xgeo/core/XFileMapping.h"

class XGeoBase;

// How the native readers read the inputs of a run.
struct InputReading {
  // --tronque o: a shapefile whose .shp holds fewer records than its .shx or
  // .dbf announce is read as far as it goes, with a warning naming the
  // missing count; otherwise it is refused.
  std::string short_answer;
  bool short_shapefiles = false;  // derived from short_answer
  // Not an option: input files up to this size are held whole in memory,
  // larger ones read through a bounded buffer (tests lower it to read a
  // small file the way a large one is read).
  std::size_t hold_limit = XFileMapping::kCopyLimit;
};

// Gives the base the reading settings; before any file is opened into it.
void PrepareInputBase(XGeoBase& base, const InputReading& reading);

// French, one line: the first input file of the bases (null ones skipped)
// that another program changed while the run read it; empty when none did.
// The run must then stop without its results: what it read no longer
// belongs to one version of the file.
std::string ChangedInputMessage(const std::vector<const XGeoBase*>& bases);
