// SPDX-License-Identifier: MIT
// Output files of the pairing: deformation vectors and paired polygons as
// MapInfo MIF/MID.
#include "pairing/PairingOutputs.h"

#include "xgeo/core/XTextEncoding.h"

namespace {

// The link value, the before part and the pair's position (vectors) or 0/1
// for the before/after polygon (regions).
const std::vector<MifColumn>& PairingColumns() {
  static const std::vector<MifColumn> columns = {
      {"JOINT_VALUE", "char (40)"}, {"PART", "Integer"}, {"NUM", "Integer"}};
  return columns;
}

// Gives a text's writer the projection and protection the files use, so its records read the same
// once appended. No header is written here: Open has already put one in each file, and a second
// would land among the records.
std::unique_ptr<MifMidWriter> TextWriter(std::ostream& mif, std::ostream& mid,
                                         const MifOutputOptions& options) {
  auto writer = std::make_unique<MifMidWriter>(mif, mid, options.projection);
  writer->SetProtection(options.protection);
  return writer;
}

// Copies the text byte for byte with an explicit length, then clears it; without the clear, a
// RecordText filled again would have its earlier records written twice.
void AppendText(TextStream& text, OutputFile* file) {
  file->Stream().write(text.Text().data(), static_cast<std::streamsize>(text.Text().size()));
  text.Clear();
}

}  // namespace

// Members are initialised in the order the class declares them: streams, then the writers on them,
// then the records on the writers. Moving a declaration would hand a writer a stream that is not
// constructed yet.
RecordText::RecordText(const MifOutputOptions& options, bool polygons, double min_vector_size)
    : vectors_(TextWriter(vector_mif_, vector_mid_, options)),
      polygons_(polygons ? TextWriter(polygon_mif_, polygon_mid_, options) : nullptr),
      records_(std::make_unique<ParcelRecords>(*vectors_, polygons_.get(), min_vector_size)) {}

bool PairingOutputs::Open(const std::string& base_name, bool polygons,
                          const MifOutputOptions& options, double min_vector_size) {
  polygon_writing_ = polygons;
  // Kept with the two values beside it for MakeText, which builds later texts from them.
  options_ = options;
  min_vector_size_ = min_vector_size;
  failed_output_.clear();
  // Every file is created before any header is written.
  if (!vectors_.Open(base_name + "_vec", options)) {
    failed_output_ = vectors_.FailedPath();
    return false;
  }
  if (polygons && !polygons_.Open(base_name + "_poly", options)) {
    failed_output_ = polygons_.FailedPath();
    return false;
  }
  bool written =
      vectors_.Writer().WriteHeader() && vectors_.Writer().WriteColumns(PairingColumns());
  if (polygons) {
    written = written && polygons_.Writer().WriteHeader() &&
              polygons_.Writer().WriteColumns(PairingColumns());
  }
  // A header that cannot be written is reported by Good.
  (void)written;
  // Built only now because it works on the writers of files that are open; a null polygon writer
  // stands for a run without polygon pairs.
  records_ = std::make_unique<ParcelRecords>(
      vectors_.Writer(), polygons ? &polygons_.Writer() : nullptr, min_vector_size);
  return true;
}

// The vectors are asked first, so when both outputs have failed it is a vector file that is named.
bool PairingOutputs::Good() {
  if (!vectors_.Good()) {
    failed_output_ = vectors_.FailedPath();
    return false;
  }
  if (polygon_writing_ && !polygons_.Good()) {
    failed_output_ = polygons_.FailedPath();
    return false;
  }
  return true;
}

std::vector<OutputFile*> PairingOutputs::Files() {
  std::vector<OutputFile*> files = vectors_.Files();
  if (polygon_writing_) {
    for (OutputFile* file : polygons_.Files())
      files.push_back(file);
  }
  return files;
}

std::vector<std::string> PairingOutputs::Warnings() const {
  std::vector<std::string> lines = WriterWarnings(vectors_.Writer());
  if (polygon_writing_) {
    for (const std::string& line : WriterWarnings(polygons_.Writer()))
      lines.push_back(line);
  }
  return lines;
}

std::unique_ptr<RecordText> PairingOutputs::MakeText() const {
  auto text = std::make_unique<RecordText>(options_, polygon_writing_, min_vector_size_);
  // The null feed makes the copy keep its records until Append sends them in run order. A text
  // made before FeedLayers gets no copy, so FeedLayers has to come first.
  if (layers_ != nullptr) {
    text->copy_ = std::make_unique<LayerRecords>(*text->vectors_, nullptr);
    text->records_->CopyInto(text->copy_.get());
  }
  return text;
}

// Needs Open before it, since it uses records_ and the vector writer. Records written earlier are
// not copied.
void PairingOutputs::FeedLayers(PairingLayerWriter& layers) {
  layers_ = &layers;
  copy_ = std::make_unique<LayerRecords>(vectors_.Writer(), layers_);
  records_->CopyInto(copy_.get());
}

void PairingOutputs::EndLayers() {
  if (layers_ == nullptr) return;
  // Whatever the copy still keeps must go before End, which declares that every record is sent.
  copy_->SendTo(*layers_);
  layers_->End();
}

std::string PairingOutputs::RecordCharset() const {
  return CharsetOfMifClause(options_.charset.empty() ? MifMidWriter::kDefaultCharset
                                                     : options_.charset);
}

std::vector<PairingLayerWriter::Target> PairingOutputs::LayerTargets() {
  // Element 0 of Files is the MIF and element 1 the MID, the order Append relies on too.
  std::vector<PairingLayerWriter::Target> targets = {
      {vectors_.Files()[0]->FinalPath(), PairingLayer::kVectors}};
  if (polygon_writing_)
    targets.push_back({polygons_.Files()[0]->FinalPath(), PairingLayer::kPolygons});
  return targets;
}

// The order of the calls is the order of the records in the files, and no lock is taken, so
// callers append one text at a time.
void PairingOutputs::Append(RecordText& text) {
  // The copies follow the files' order: what was written here first.
  if (layers_ != nullptr) {
    copy_->SendTo(*layers_);
    if (text.copy_ != nullptr) text.copy_->SendTo(*layers_);
  }
  const std::vector<OutputFile*> vector_files = vectors_.Files();
  AppendText(text.vector_mif_, vector_files[0]);
  AppendText(text.vector_mid_, vector_files[1]);
  // Warnings asks only the files' writers, so the text's counts are handed over to them.
  vectors_.Writer().TakeCounts(*text.vectors_);
  if (!polygon_writing_) return;
  const std::vector<OutputFile*> polygon_files = polygons_.Files();
  AppendText(text.polygon_mif_, polygon_files[0]);
  AppendText(text.polygon_mid_, polygon_files[1]);
  polygons_.Writer().TakeCounts(*text.polygons_);
}
