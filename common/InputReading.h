// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/core/XFileMapping.h"

class XGeoBase;
class XGeoClass;
class XGeoVector;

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

// The position in its class of the first feature whose geometry cannot be
// used: it does not load (a damaged record, or a vertex that is not a
// finite number, which every reader refuses) or holds a vertex that is not
// finite; -1 when every one can. Features loaded here are unloaded again.
int64_t FirstUnreadableFeature(const XGeoClass& cls);
// The same question of one feature.
bool FeatureReadable(XGeoVector& feature);

// French, one line: the object at that position of the file cannot be read,
// and why the run stops (what_needs: what the file must give whole).
std::string UnreadableFeatureMessage(const std::string& path, int64_t index,
                                     const char* what_needs);

// French, one line: the first input file of the bases (null ones skipped)
// that another program changed while the run read it; empty when none did.
// The run must then stop without its results: what it read no longer
// belongs to one version of the file.
std::string ChangedInputMessage(const std::vector<const XGeoBase*>& bases);
