// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "common/InputReading.h"
#include "common/OutputFile.h"
#include "pairing/NeighbourCheck.h"

class RunReport;

// Version of the pairing program, shown in the banner and first line of the log.
inline constexpr char PAIRING_VERSION[] = "1.6";

// Settings of one pairing run, from option pairs or prompts.
struct PairingSettings {
  std::string before_file;             // --i, .shp or .mif path
  std::string after_file;              // --o, .shp or .mif path
  std::string result_name;             // --r, base name of the outputs, without extension
  std::string before_link;             // --a, link attribute of the before file
  std::string after_link;              // --b, link attribute of the after file
  std::string polygon_answer;          // --w, answer as typed (it goes to the log)
  std::string projection;              // --proj, catalogue name or EPSG code; empty: see the inputs
  double max_alignment_angle = 10.0;   // --alig, degrees
  double max_angle_difference = 10.0;  // --diff, degrees
  double min_vector_size = 0.1;        // --size, metres
  double max_median_vector = 100.0;    // --maxvec, metres: above, before and after do not overlay
  std::string force_answer;            // --force, o: go on when inputs declare other systems
  bool write_polygons = false;         // derived from polygon_answer
  bool force = false;                  // derived from force_answer
  // --reprojeter o: inputs declared in another system than the run's
  // (--proj, else L93) are reprojected into it on the way in (through GDAL).
  std::string reproject_answer;
  bool reproject = false;
  // --tronque and how the inputs are read.
  InputReading reading;
  // --format: the format of the vectors and polygons (see OutputFormat.h);
  // empty: MIF/MID.
  std::string format;
  // --base: the database of the vectors and polygons, for --format
  // PostgreSQL ("PG:dbname=..."); the tables are named after the files.
  std::string database;
  // --compat, o/O/y/Y for on: the outputs are written exactly as earlier
  // versions wrote them. Read by MakePairingProfile only (PairingProfile.h
  // lists what it changes).
  std::string compat_answer;
  // Not an option: tests give the outputs a capacity to simulate a full disk.
  OutputCapacity* output_capacity = nullptr;  // not owned
  // Not an option: called after each before parcel is handed to the pairing
  // (tests raise a signal there), with its position from 1.
  std::function<void(std::size_t)> after_parcel;
  // Not an option: called once the held parcels are checked and written
  // (tests raise a signal there).
  std::function<void()> after_checks;
  // --ecart, metres a resampled polygon pair may lie from its stretch's
  // similarity before the parcel counts as damaged.
  double polygon_tolerance = 0.5;
  // The vectors' damage check (NeighbourRule), option by option; counts are
  // whole numbers of at least 1.
  double neighbour_count = static_cast<double>(NeighbourRule().count);            // --voisins
  double neighbour_per_parcel = static_cast<double>(NeighbourRule().per_parcel);  // --parparcelle
  double neighbour_bound = NeighbourRule().bound;                                 // --portee, m
  double neighbour_minimum = static_cast<double>(NeighbourRule().minimum);        // --minvois
  double vector_tolerance = NeighbourRule().tolerance;                            // --tolvec, m
  double vector_spread = NeighbourRule().spread;                                  // --disp
  double vector_drift = NeighbourRule().drift;                                    // --derive, m/m
  double zone_parcels = static_cast<double>(NeighbourRule().zone_parcels);        // --zone
  double zone_shift = NeighbourRule().zone_shift;                                 // --zonemax, m
  double zone_agree = NeighbourRule().agree;                                      // --accord
  bool quiet = false;       // --quiet, -q: nothing on the console but errors and warnings
  std::string report_file;  // --bilan: the run's summary as JSON; empty: none
  // Not an option: what the driver tells the summary file.
  RunReport* report = nullptr;  // not owned
  std::string threads_answer;   // --threads, count of threads; empty or 0: every core
  // Derived from threads_answer. The outputs are the same bytes whatever the
  // count.
  int threads = 1;
};
