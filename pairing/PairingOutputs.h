// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/MifMidOutput.h"
#include "common/TextStream.h"
#include "pairing/PairingLayers.h"
#include "pairing/ParcelRecords.h"

// Records formatted in memory, in the layout of the outputs that made them,
// by a thread other than the one that writes the files; appended to them in
// run order by PairingOutputs::Append.
class RecordText {
 public:
  RecordText(const MifOutputOptions& options, bool polygons, double min_vector_size);
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  ParcelRecords& Records() { return *records_; }

 private:
  friend class PairingOutputs;

  TextStream vector_mif_, vector_mid_, polygon_mif_, polygon_mid_;
  std::unique_ptr<MifMidWriter> vectors_;
  std::unique_ptr<MifMidWriter> polygons_;  // null without polygon pairs
  std::unique_ptr<ParcelRecords> records_;
  std::unique_ptr<LayerRecords> copy_;  // null without layers of another format
};

// The pairing's output files: deformation vectors B_vec.mif/.mid and, with
// the polygon pairs, B_poly.mif/.mid, under their temporary names until the
// driver commits them, and the records written into them.
class PairingOutputs {
 public:
  // Creates the files and writes their headers. False when one cannot be
  // created; FailedOutput then names it and no header has been written.
  [[nodiscard]] bool Open(const std::string& base_name, bool polygons,
                          const MifOutputOptions& options, double min_vector_size);
  // False once a write has failed; FailedOutput then names the file.
  [[nodiscard]] bool Good();
  const std::string& FailedOutput() const { return failed_output_; }
  // The open files, for CommitOutputs.
  std::vector<OutputFile*> Files();
  // Warnings about the values and names the writers had to change.
  std::vector<std::string> Warnings() const;

  // The records into the files (after Open).
  ParcelRecords& Records() { return *records_; }
  // A text for another thread's records, formatted as these files are.
  std::unique_ptr<RecordText> MakeText() const;
  // Appends what text holds to the files, as if written here, and empties it.
  void Append(RecordText& text);

  // Every record from now on also goes to layers (another format), in the
  // order of the files; not owned. EndLayers sends the last ones.
  void FeedLayers(PairingLayerWriter& layers);
  void EndLayers();
  // The layers the records go to (FeedLayers), one a file: for
  // PairingLayerWriter::Open.
  std::vector<PairingLayerWriter::Target> LayerTargets();
  // The charset of the records' values, as a reader of the files takes it.
  std::string RecordCharset() const;

 private:
  MifMidOutput vectors_;
  MifMidOutput polygons_;
  bool polygon_writing_ = false;
  MifOutputOptions options_;
  double min_vector_size_ = 0.0;
  std::unique_ptr<ParcelRecords> records_;
  PairingLayerWriter* layers_ = nullptr;  // not owned
  std::unique_ptr<LayerRecords> copy_;    // of records_, with layers_
  std::string failed_output_;
};
