// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/InputReading.h"
#include "common/OutputFile.h"

class RunReport;

// Settings of one TarvoMover run, from the options or the prompts.
struct MoverSettings {
  std::string parcel_file;       // --p: before/after parcel polygon pairs
  std::string sheet_file;        // --f: before/after sheet polygon pairs; empty: the parcels' hull
  std::string input_file;        // --i: the file to transform
  std::string output_directory;  // --o
  std::string projection;        // --proj; empty: what the inputs declare, else L93
  // --compat o (o, O, y or Y): every check added to protect the move from
  // damaged pairs is off, and the output is byte for byte that of earlier
  // versions, for users who compare with earlier runs. Read by
  // MakeMoverProfile only (MoverProfile.h lists what it changes).
  std::string compat_answer;
  std::string force_answer;  // --force, o: go on when inputs declare other systems
  bool force = false;        // derived from force_answer
  // --deplacee o: go on with a layer whose vertices lie on the after parcels'
  // corners rather than on the before ones (moved already, or drawn on the
  // new map).
  std::string moved_answer;
  bool accept_moved = false;  // derived from moved_answer
  // --reprojeter o: inputs declared in another system than the run's
  // (--proj, else L93) are reprojected into it on the way in (through GDAL).
  std::string reproject_answer;
  bool reproject = false;
  // --tronque and how the inputs are read.
  InputReading reading;
  // --format: the output format of the moved layer (see OutputFormat.h);
  // empty: MIF/MID for shapefile and MIF inputs, else the input's format.
  std::string format;
  // --base: the database of the moved layer, for --format PostgreSQL
  // ("PG:dbname=..."); the table is named after the layer, with "_deplace".
  std::string database;
  // --threads: threads moving features (1: everything on one thread; 0 or
  // left out: every core); the outputs are the same bytes whatever the count.
  std::string threads_answer;
  unsigned threads = 1;
  // --part k/N: only the features of slice k (1 to N) of N, by feature
  // order, written into their own folder (PartFolder) for MergeParts.
  std::string part_answer;
  unsigned part = 1;
  unsigned part_count = 1;
  // --fusion N: no move; joins the N parts written in output_directory.
  std::string merge_answer;
  unsigned merge_count = 0;
  bool quiet = false;       // --quiet, -q: nothing on the console but errors and warnings
  std::string report_file;  // --bilan: the run's summary as JSON; empty: none
  // Not an option: what the driver tells the summary file.
  RunReport* report = nullptr;  // not owned
  // Not an option: tests give the outputs a capacity to simulate a full disk.
  // after_feature, when set, is called after each feature is written (tests
  // stop a run there).
  OutputCapacity* output_capacity = nullptr;  // not owned
  std::function<void(uint32_t index)> after_feature;
  // Not an option: the direct algorithm (every sheet and every parcel pair
  // per feature, every field pair and a fresh triangulation per point, built
  // step by step), which the indexed run is checked against.
  bool direct = false;
};
