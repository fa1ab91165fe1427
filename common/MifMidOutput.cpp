// SPDX-License-Identifier: MIT
#include "common/MifMidOutput.h"

bool MifMidOutput::Open(const std::string& base_path, const MifOutputOptions& options) {
  failed_path_.clear();
  if (!mif_.Open(base_path + ".mif", options.capacity)) {
    failed_path_ = mif_.FinalPath();
    return false;
  }
  if (!mid_.Open(base_path + ".mid", options.capacity)) {
    failed_path_ = mid_.FinalPath();
    return false;
  }
  // Built once both files are open, so Writer() must not be called after a failed first Open.
  writer_ = std::make_unique<MifMidWriter>(mif_.Stream(), mid_.Stream(), options.projection);
  writer_->SetProtection(options.protection);
  if (!options.charset.empty()) writer_->SetCharset(options.charset);
  return true;
}

// The MIF is tested first, so its path is the one reported when both files have failed.
bool MifMidOutput::Good() {
  if (!mif_.Good()) {
    failed_path_ = mif_.FinalPath();
    return false;
  }
  if (!mid_.Good()) {
    failed_path_ = mid_.FinalPath();
    return false;
  }
  return true;
}

// Both files are flushed even if the first fails; the individual results are dropped because
// Good() finds the failure and names the file.
bool MifMidOutput::Flush() {
  (void)mif_.Flush();
  (void)mid_.Flush();
  return Good();
}

std::string WriteFailureMessage(const std::string& path) {
  return "Ecriture impossible de " + path;
}

std::vector<std::string> WriterWarnings(const MifMidWriter& writer) {
  std::vector<std::string> lines;
  if (writer.ChangedValues() > 0) {
    lines.push_back("Attention : " + std::to_string(writer.ChangedValues()) +
                    " valeur(s) avec tabulation ou fin de ligne, remplacee(s) par un espace");
  }
  for (const std::string& renamed : writer.RenamedColumns())
    lines.push_back("Attention : colonne renommee " + renamed);
  return lines;
}
