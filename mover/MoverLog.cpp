// SPDX-License-Identifier: MIT
#include "mover/MoverLog.h"

#include <iomanip>
#include <ios>
#include <locale>
#include <ostream>

#include "xgeo/model/XGeoVector.h"

// Builds the mover's CSV log as text on a stream. OpenMoverLog creates the file and sets the
// number format before the two header lines, so coordinates written later take that format. For
// one feature, WriteFeatureMoved writes the entering line, the duplicates among its own vertices,
// the leaving line, then those among the moved positions; both passes go through ReportDuplicates.
std::string MoverLogPath(const std::string& output_directory) {
  return output_directory + "/" + kMoverLogName;
}

std::string MoverLockBase(const std::string& output_directory) {
  return output_directory + "/TarvoMover";
}

bool OpenMoverLog(OutputFile& log, const std::string& path, OutputCapacity* capacity,
                  bool columns_first) {
  if (!log.Open(path, capacity)) return false;
  SetLogNumbers(log.Stream());
  if (columns_first) {
    WriteLogLine(log.Stream(), "X,Y,Message");
    WriteLogLine(log.Stream(), std::string("0, 0, TarvoMover version ") + kMoverVersion);
  } else {
    WriteLogLine(log.Stream(), kMoverVersion);
    WriteLogLine(log.Stream(), "X,Y,Message");
  }
  // On disk before the other outputs' headers: a disk that fills up at once
  // fails on the log first. A failed write shows in Good.
  (void)log.Flush();
  return true;
}

void WriteLogLine(std::ostream& log, const std::string& text) {
  log << text << "\r\n";
}

void SetLogNumbers(std::ostream& log) {
  // The classic locale gives a decimal point and no digit grouping: a decimal comma would split
  // one coordinate into two CSV fields.
  log.imbue(std::locale::classic());
  log << std::fixed << std::setprecision(3);
}

void WriteFeatureMoved(std::ostream& log, uint32_t index, XGeoVector* feature,
                       const std::vector<XPt2D>& moved) {
  WriteFeatureEntering(log, index);
  (void)ReportDuplicates(feature, log, kDuplicateTolerance, nullptr);
  WriteFeatureLeaving(log, index);
  // The part boundaries still come from the feature when the positions come from moved, so its
  // geometry must be loaded here too.
  if (feature->IsLoaded() && feature->NbPart() >= 1)
    (void)ReportDuplicates(feature, log, kDuplicateTolerance, &moved);
}

void WriteFeatureEntering(std::ostream& log, uint32_t index) {
  log << "0, 0, Objet entrant " << index << "\r\n";
}

void WriteFeatureLeaving(std::ostream& log, uint32_t index) {
  log << "0, 0, Objet sortant " << index << "\r\n";
}

bool ReportDuplicates(XGeoVector* feature, std::ostream& log, double tolerance,
                      const std::vector<XPt2D>* points) {
  if (!feature->IsLoaded()) return false;
  const uint32_t nb_pt = feature->NbPt();
  const uint32_t nb_part = feature->NbPart();
  const double tol2 = tolerance * tolerance;
  // Never read past the list of moved points.
  const uint32_t limit =
      points != nullptr && points->size() < nb_pt ? static_cast<uint32_t>(points->size()) : nb_pt;
  const auto vertex = [&](uint32_t i) { return points != nullptr ? (*points)[i] : feature->Pt(i); };
  for (uint32_t part = 0; part < nb_part; ++part) {
    const uint32_t first = feature->Part(part);
    const uint32_t end = part + 1 < nb_part ? feature->Part(part + 1) : nb_pt;
    // Starting at the second vertex keeps the end of one part from being compared with the start
    // of the next.
    for (uint32_t v = first + 1; v < end && v < limit; ++v) {
      const XPt2D p = vertex(v - 1);
      const XPt2D q = vertex(v);
      const double dx = q.x - p.x;
      const double dy = q.y - p.y;
      // Squared lengths spare a square root: with tolerance 0.01, a step of (0.003, 0.004) gives
      // 0.000025, under 0.0001, and is logged. A NaN coordinate compares false and logs nothing.
      if (dx * dx + dy * dy < tol2) {
        log << q.x << "," << q.y << ",Doublon\r\n";
      }
    }
  }
  return true;
}
