// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "xgeo/core/XPt2D.h"

class XGeoVector;

// The mover's CSV log: a header, then for every feature processed the lines
// "Objet entrant" / "Objet sortant" with its index, each followed by the
// duplicate vertices found before and after the move. Lines end with CR LF;
// the driver flushes the log between whole features.

// Name of the log file inside the output directory.
inline constexpr const char* kMoverLogName = "TavroMover_log.csv";

// Program version, printed in the banner and first line of the log.
inline constexpr const char* kMoverVersion = "1.3";

// Path of the log for an output directory.
std::string MoverLogPath(const std::string& output_directory);

// The base of the lock of an output directory ("<folder>/TarvoMover", see
// RunLock): the mover's outputs in one folder share the log, so that the
// folder is the set one run holds.
std::string MoverLockBase(const std::string& output_directory);

// Creates (truncates) the log under its temporary name, sets its 3-decimal
// number format and writes its two header lines: the column names, then the
// version as a row of the same form as the others; with columns_first
// false, the version line then the column names, as earlier versions. False
// when the file cannot be created.
[[nodiscard]] bool OpenMoverLog(OutputFile& log, const std::string& path,
                                OutputCapacity* capacity = nullptr, bool columns_first = true);

// Writes one line of text followed by CR LF.
void WriteLogLine(std::ostream& log, const std::string& text);

// "0, 0, Objet entrant <index>" and "0, 0, Objet sortant <index>".
// Vertices closer than this to the previous one are logged as duplicates.
constexpr double kDuplicateTolerance = 0.01;

// How the log writes numbers (fixed, 3 decimals, whatever the locale): its
// own stream, or a stream whose text goes into it.
void SetLogNumbers(std::ostream& log);

// What the log says of a feature moved: entering, the duplicates of its
// vertices, leaving, those of its moved vertices (moved: one per vertex).
void WriteFeatureMoved(std::ostream& log, uint32_t index, XGeoVector* feature,
                       const std::vector<XPt2D>& moved);

void WriteFeatureEntering(std::ostream& log, uint32_t index);
void WriteFeatureLeaving(std::ostream& log, uint32_t index);

// One "x,y,Doublon" line for every vertex closer than tolerance to the vertex
// before it in the same part. The positions are those of points when given
// (one per vertex), else the feature's own vertices. False, with nothing
// written, when the feature's geometry is not loaded.
bool ReportDuplicates(XGeoVector* feature, std::ostream& log, double tolerance,
                      const std::vector<XPt2D>* points);
