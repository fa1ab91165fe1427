// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pairing/NeighbourCheck.h"
#include "pairing/PairedParcel.h"
#include "pairing/ParcelOutcome.h"
#include "xgeo/core/XPt2D.h"

class LayerRecords;
class MifMidWriter;

// A deformation vector as written: its parcel, part, position among the
// part's homologous pairs, and its ends.
struct WrittenVector {
  const std::string& key;
  uint32_t part;
  std::size_t num;
  XPt2D before;
  XPt2D after;
  double length;
};

// What writing one parcel gave, for whoever follows the run: its outcome,
// the vectors written (their key is the outcome's) and the lines for the
// log, in the order they are to be told.
struct WrittenParcel {
  struct Vector {
    uint32_t part;
    std::size_t num;
    XPt2D before;
    XPt2D after;
    double length;
  };
  ParcelOutcome outcome;
  std::vector<Vector> vectors;
  std::vector<std::string> lines;
};

// Writes the records of paired parcels into a vector writer and, with the
// polygon pairs, a polygon writer: the output files, or text in memory that
// a thread formats for them. The vectors written are those longer than the
// minimum size that no check left out; the polygon pair is written as two
// REGION records, before then after, so that the mover reads them as pairs.
class ParcelRecords {
 public:
  // The writers are not owned; polygons null when no polygon pair is
  // written. min_vector_size in coordinate units (metres).
  ParcelRecords(MifMidWriter& vectors, MifMidWriter* polygons, double min_vector_size);

  // Every record written is also copied into copy (the layers of another
  // format), when set; not owned.
  void CopyInto(LayerRecords* copy) { copy_ = copy; }

  // Writes the parcel's records into written (emptied first). verdicts hold
  // one verdict per homologous pair of the parcel, in order, or are null
  // when no check judged them. A parcel with a damaged polygon pair or a
  // vector that disagrees with its neighbours is damaged: those vectors are
  // left out and its polygon pair is written empty, so that the mover leaves
  // the parcel to the vectors around it.
  void Write(const PairedParcel& parcel, const NeighbourVerdict* verdicts, WrittenParcel& written);

  // The part's vectors as PLINE records, those flagged in left_out skipped
  // (empty: none). NUM keeps the pair's position. False, writing nothing,
  // when the part's two lists differ in length.
  bool WriteVectors(const std::string& key, const PartPairs& part,
                    const std::vector<char>& left_out, WrittenParcel& written);
  // The polygon pair, both records empty when either holds a non-finite
  // coordinate (the writer's protection on), with a line for the log.
  void WritePolygons(const std::string& key, const std::vector<int32_t>& sizes,
                     const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                     WrittenParcel& written);

 private:
  bool IsWritten(const XPt2D& before, const XPt2D& after) const;
  // The parts' vectors, verdicts followed; the largest disagreement, 0 when
  // none disagrees.
  double WriteParts(const PairedParcel& parcel, const NeighbourVerdict* verdicts,
                    WrittenParcel& written);
  void WriteRegion(const std::vector<XPt2D>& points, const std::vector<int32_t>& sizes, bool empty);

  MifMidWriter& vectors_;         // not owned
  MifMidWriter* polygons_;        // not owned, may be null
  LayerRecords* copy_ = nullptr;  // not owned
  double min_vector_size_;
  std::vector<char> left_out_;             // per pair of the part being written
  std::vector<XPt2D> record_points_;       // reused between records
  std::vector<std::size_t> record_parts_;  // reused between records
  std::vector<std::string> row_;           // reused between records
};
