// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/CheckOutputs.h"
#include "pairing/ParcelOutcome.h"
#include "pairing/ParcelRecords.h"
#include "pairing/ParcelResults.h"
#include "xgeo/core/XFrame.h"

class XGeoClass;
class XGeoVector;

// The pairing's check outputs, fed as the run goes: the engine tells each
// vector, then its parcel's outcome (only then is the status known, so a
// parcel's vectors wait for it).
// - "<result>_controle.geojson": every vector written, with its parcel's
//   key and status, and the outline (frame) of every before parcel that did
//   not pair cleanly, with the reason;
// - "<result>_deformation.svg": the after parcels, coloured when damaged,
//   failed or without partner (and the before parcels without partner),
//   with the vectors exaggerated.
// Parcels are held and their features made in rounds, on several threads,
// then written in the order they came.
class PairingCheckLayer : public CheckOutputs {
 public:
  // Threads that make the features (same bytes with any).
  void SetThreads(std::size_t threads) { threads_ = threads < 1 ? 1 : threads; }
  // The next pair handed to the engine: the before parcel's frame, and the
  // index of the after feature.
  void NoteParcel(const XFrame& before_frame, std::size_t after_index) {
    frames_.push_back(before_frame);
    partners_.push_back(after_index);
  }
  void AddVector(const WrittenVector& vector);
  void AddOutcome(const ParcelOutcome& outcome);
  // A before parcel the engine never saw: without partner (kept for the
  // picture), or a duplicate.
  void AddUnpaired(XGeoVector* before, const std::string& key);
  void AddDuplicate(const std::string& key, const XFrame& frame);
  // An after parcel no before parcel reaches: a later one has its key.
  void AddShadowed(const std::string& key, const XFrame& frame);
  // A before parcel whose link value is blank: it names no after parcel.
  void AddKeyless(XGeoVector* before, const std::string& key);
  // A zone (objet "zone", its outline) or a moved boundary (objet
  // "limite", through its corners), after every parcel.
  void AddGroup(const GroupReport& report);
  // Draws the after parcels (loading each in turn), by what became of the
  // pair each was in, and the before parcels without partner.
  void DrawParcels(const XGeoClass& after);

  // Ends both files; false when a write failed (FailedPath names it).
  [[nodiscard]] bool Finish();

 private:
  struct HeldVector {
    uint32_t part;
    std::size_t num;
    XPt2D before;
    XPt2D after;
    double length;
  };
  // A parcel whose outcome is known, its vectors held_[first_vector,
  // end_vector).
  struct HeldParcel {
    std::string key;
    std::string reason;
    ParcelStatus status;
    std::size_t first_vector;
    std::size_t end_vector;
    std::size_t frame;  // index in frames_
  };

  // Makes the features of the parcels held, on the threads, and writes them.
  void WriteHeld();
  void MakeFeatures(const HeldParcel& parcel, CheckFeatures& features) const;
  void WriteParcel(const std::string& key, const XFrame& frame, const char* status,
                   const std::string& reason);
  static void MakeParcel(const std::string& key, const XFrame& frame, const char* status,
                         const std::string& reason, CheckFeatures& features);
  // A feature of the picture, its path made on a thread.
  struct Drawn {
    XGeoVector* feature;  // not owned
    SvgShape shape;
    bool loaded_here = false;
    bool readable = false;
    std::string path;
  };
  void DrawRound(std::vector<Drawn>& all, std::size_t begin, std::size_t end);

  std::vector<SvgShape> shapes_;       // by after feature, for the picture
  std::vector<XGeoVector*> unpaired_;  // not owned: before parcels
  std::vector<XFrame> frames_;         // of the parcels handed to the engine, in order
  std::vector<std::size_t> partners_;  // their after features, in the same order
  std::size_t outcomes_ = 0;           // outcomes received: the index of the next frame
  std::vector<HeldVector> held_;       // of the parcels held, then of the next parcel
  std::vector<HeldParcel> parcels_;    // outcomes known, features not yet made
  std::size_t threads_ = 1;
  std::vector<CheckFeatures> made_;  // by thread, reused between rounds
};

// The status words of the check layer.
const char* CheckStatus(ParcelStatus status);
