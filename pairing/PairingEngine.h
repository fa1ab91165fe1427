// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/MifMidOutput.h"
#include "common/TextStream.h"
#include "pairing/CapturedLines.h"
#include "pairing/NeighbourCheck.h"
#include "pairing/PairingProfile.h"
#include "pairing/ParcelOutcome.h"
#include "pairing/ParcelPairer.h"
#include "pairing/PolygonPairing.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XPt2D.h"

class XGeoVector;

// Parcels that disagree with the field together: a re-surveyed zone, which
// the move follows, or the two sides of a boundary that moved (a sale).
struct GroupReport {
  bool zone = false;
  std::string key;        // the zone's first parcel, the boundary's first side
  std::string other_key;  // the boundary's other side
  std::size_t parcels = 0;
  double shift = 0.0;          // metres
  std::vector<XPt2D> outline;  // the zone's hull (closed), the boundary's corners
  std::string message;         // as in the log
};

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

// Pairs a before parcel with its after version through ParcelPairer and
// writes the deformation vectors between their homologous points and, on
// request, the corresponding before/after polygons.
class PairingEngine {
 public:
  // Thresholds in degrees, degrees and coordinate units (metres).
  PairingEngine(double max_alignment_deg, double max_angle_diff_deg, double min_vector_size);
  ~PairingEngine() = default;  // the streams close themselves
  PairingEngine(const PairingEngine&) = delete;
  PairingEngine& operator=(const PairingEngine&) = delete;

  void SetSink(XError* sink) { sink_ = sink; }
  // Told every vector written (run summary, check layer).
  using VectorObserver = std::function<void(const WrittenVector& vector)>;
  void SetVectorObserver(VectorObserver observer) { vector_observer_ = std::move(observer); }
  // Told each parcel's outcome once it is final, after its vectors.
  using ParcelObserver = std::function<void(const ParcelOutcome& outcome)>;
  void SetParcelObserver(ParcelObserver observer) { parcel_observer_ = std::move(observer); }
  // What the run does (orientation rule, damage checks, deferred output).
  void SetProfile(const PairingProfile& profile) { profile_ = profile; }
  const PairingProfile& Profile() const { return profile_; }
  // Parcels are held until FinishRun: deferred output, or the damage checks,
  // which need every parcel's vectors.
  bool HoldsParcels() const { return profile_.deferred_output || profile_.damage_checks; }
  // Threads FinishRun may use to judge the vectors and format the records
  // (same bytes with any).
  void SetThreads(std::size_t threads) { threads_ = threads < 1 ? 1 : threads; }
  XError* Sink() const { return sink_; }

  // Pairs every part of before with the nearest part of after and writes
  // the results. Loads and unloads both features. Always true.
  bool ProcessPair(XGeoVector& before, XGeoVector& after, const std::string& key);
  // ProcessPair on features already loaded (or that failed to load), left
  // loaded: workers on other threads read nothing from the files.
  void ProcessLoaded(const XGeoVector& before, const XGeoVector& after, const std::string& key);

  // An engine that pairs as this one does (thresholds, profile, polygons),
  // with its own sink, for another thread. When parcels are held, it keeps
  // every parcel it pairs for TakeParcels. Its records go to text in memory,
  // formatted as this engine's outputs would write them.
  std::unique_ptr<PairingEngine> MakeWorker(XError* sink) const;
  // Appends the parcels a worker kept, in its order, as if this engine had
  // paired them (parcels held).
  void TakeParcels(PairingEngine& worker);
  // Appends what a worker wrote, as if this engine had written it: records
  // to the outputs, vectors to the observer, outcomes (parcels not held, or
  // parcels finished). The worker keeps nothing; its log lines are left to
  // the caller.
  void TakeRecords(PairingEngine& worker);
  // Room for the outcomes of a run and the parcels it may hold,
  // made once rather than grown (and every parcel held moved) batch after
  // batch.
  void ReserveParcels(std::size_t count);

  // Output files B_vec.mif/.mid and, with polygons on, B_poly.mif/.mid,
  // under their temporary names until the driver commits them. False when
  // one cannot be created; FailedOutput then names it and no header has
  // been written.
  [[nodiscard]] bool OpenOutputs(const std::string& base_name, bool polygons,
                                 const MifOutputOptions& options);
  // False once a write to an output has failed; FailedOutput then names it.
  [[nodiscard]] bool OutputsGood();
  // Writes what ProcessPair held back, having first, with the damage checks,
  // judged every parcel's vectors against its neighbours' and named the
  // damaged parcels in the log. Nothing to do when parcels are not held.
  void FinishRun();
  // One outcome per ProcessPair call, in call order (complete after
  // FinishRun).
  const std::vector<ParcelOutcome>& Outcomes() const { return outcomes_; }
  // The zones and moved boundaries FinishRun found, as the log names them.
  const std::vector<GroupReport>& GroupReports() const { return group_reports_; }

  const std::string& FailedOutput() const { return failed_output_; }
  // The open output files, for CommitOutputs.
  std::vector<OutputFile*> OutputFiles();
  // Warnings about the values and names the writers had to change.
  std::vector<std::string> OutputWarnings() const;
  // The vectors of the current homologous pairs longer than the minimum
  // size and not left out by the damage checks, as PLINE records. False, writing
  // nothing, when the two
  // homologous lists differ in length.
  bool WriteVectors(const std::string& key, uint32_t part);
  // The before and after polygons gathered for the pair, as two REGION
  // records (both empty when either holds a non-finite coordinate). Always
  // true.
  bool WritePolygons(const std::string& key);

  // The vectors of before/after pairs as WriteVectors writes them.
  bool WriteVectorsOf(const std::string& key, uint32_t part, const std::vector<XPt2D>& before,
                      const std::vector<XPt2D>& after);
  // Replaces the homologous pairs WriteVectors writes (tests).
  void SetHomologous(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after);
  // Replaces the polygons gathered for the pair (tests).
  void SetPolygons(const std::vector<int32_t>& sizes, const std::vector<XPt2D>& before,
                   const std::vector<XPt2D>& after);
  const std::vector<int32_t>& PolygonSizes() const { return polygon_sizes_; }
  const std::vector<XPt2D>& PolygonsBefore() const { return polygons_before_; }
  const std::vector<XPt2D>& PolygonsAfter() const { return polygons_after_; }

  // The per-pair algorithm and its thresholds.
  const ParcelPairer& Pairer() const { return pairer_; }
  double MinVectorSize() const { return min_vector_size_; }
  bool WritesPolygons() const { return polygon_writing_; }

 private:
  // A parcel's results, kept from ProcessPair to FinishRun.
  struct PartPairs {
    uint32_t part = 0;
    std::vector<XPt2D> before;
    std::vector<XPt2D> after;
  };
  struct PendingParcel {
    std::string key;
    std::vector<PartPairs> parts;
    std::vector<int32_t> polygon_sizes;
    std::vector<XPt2D> polygons_before;
    std::vector<XPt2D> polygons_after;
    StretchJudge polygon_judge;  // the worst stretch of its polygon pairs
    std::string failures;        // the log's reasons for its parts that failed
  };

  // A worker's records, formatted in memory in the outputs' layout.
  struct RecordText {
    TextStream vector_mif, vector_mid, polygon_mif, polygon_mid;
    std::unique_ptr<MifMidWriter> vectors;
    std::unique_ptr<MifMidWriter> polygons;
  };

  MifMidWriter& VectorWriter() { return text_ ? *text_->vectors : vectors_.Writer(); }
  MifMidWriter& PolygonWriter() { return text_ ? *text_->polygons : polygons_.Writer(); }
  // Per held vector, in run order, its distance from its neighbours'
  // (NeighbourDisagreement); 0 for all without the damage checks.
  std::vector<NeighbourVerdict> Disagreement(const std::vector<std::size_t>& first_vector);
  // Zones and moved boundaries into group_reports_; the vectors of a zone
  // no longer disagree.
  void ReportGroups(const DisagreeingGroups& groups, const std::vector<std::size_t>& first_vector,
                    std::vector<NeighbourVerdict>& verdicts);
  void FinishOnThreads(const std::vector<NeighbourVerdict>& disagreement,
                       const std::vector<std::size_t>& first_vector);
  // TakeRecords, then the worker's log lines to the sink.
  void TakeFinished(PairingEngine& worker, CapturedLines& lines);
  void Message(const std::string& text, const std::string& key);
  // A part of the current parcel that gave nothing: logged, and kept as the
  // parcel's reason should it give nothing at all.
  void PartFailure(const std::string& reason, const std::string& key);
  void RecordOutcome(ParcelOutcome outcome);
  void FinishParcel(PendingParcel& parcel, const NeighbourVerdict* disagreement);
  // Status paired or failed, and the lengths of the vectors to write.
  ParcelOutcome OutcomeOf(const PendingParcel& parcel) const;
  bool IsWritten(const XPt2D& before, const XPt2D& after) const;
  void ProcessPart(const XGeoVector& before, const XGeoVector& after, uint32_t h,
                   const std::string& key);
  void WriteRegion(const std::vector<XPt2D>& points, bool empty);

  XError* sink_ = nullptr;  // not owned
  VectorObserver vector_observer_;
  ParcelObserver parcel_observer_;
  ParcelPairer pairer_;
  double min_vector_size_;
  std::vector<XPt2D> homologous_before_;  // written by WriteVectors
  std::vector<XPt2D> homologous_after_;
  std::vector<int32_t> polygon_sizes_;
  std::vector<XPt2D> polygons_before_;
  std::vector<XPt2D> polygons_after_;
  MifMidOutput vectors_;
  bool polygon_writing_ = false;
  MifMidOutput polygons_;
  std::string failed_output_;
  std::vector<XPt2D> record_points_;       // reused between records
  std::vector<std::size_t> record_parts_;  // reused between records
  std::vector<std::string> row_;           // reused between records
  PairingProfile profile_;
  std::size_t threads_ = 1;
  MifOutputOptions output_options_;
  std::unique_ptr<RecordText> text_;  // workers only
  // A vector a worker wrote, and the index of its parcel's outcome.
  struct ObservedVector {
    std::string key;
    uint32_t part;
    std::size_t num;
    XPt2D before;
    XPt2D after;
    double length;
    std::size_t outcome;
  };
  std::vector<ObservedVector> observed_;  // worker: vectors written, for the main engine
  PendingParcel current_;
  std::vector<PendingParcel> pending_;  // parcels held, not written yet
  std::vector<ParcelOutcome> outcomes_;
  std::vector<GroupReport> group_reports_;
  std::vector<char> left_out_;  // per current homologous pair, read by WriteVectors
};
