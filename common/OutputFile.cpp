// SPDX-License-Identifier: MIT
#include "common/OutputFile.h"

#include <algorithm>
#include <filesystem>
#include <locale>
#include <streambuf>
#include <string>
#include <system_error>

namespace {

constexpr const char* kPartialTag = ".partiel";

// Position of the extension's dot in the last component of path, or npos.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("/\\");
  if (dot == std::string::npos) return dot;
  if (separator != std::string::npos && dot < separator) return std::string::npos;
  // A leading dot names a hidden file, not an extension.
  const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
  return dot == name_start ? std::string::npos : dot;
}

}  // namespace

// Passes writes to the file until the capacity is spent; then it takes
// nothing more, which the stream reports as a failed write.
class OutputFile::LimitedBuffer : public std::streambuf {
 public:
  LimitedBuffer(std::streambuf* target, OutputCapacity* capacity)
      : target_(target), capacity_(capacity) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::streamsize allowed = static_cast<std::streamsize>(
        std::min<std::uintmax_t>(static_cast<std::uintmax_t>(n), capacity_->remaining));
    const std::streamsize written = target_->sputn(s, allowed);
    capacity_->remaining -= static_cast<std::uintmax_t>(written);
    return written;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;    // not owned
  OutputCapacity* capacity_;  // not owned
};

// Holds what the stream writes until Push (the stream's flush), then hands it
// to the target in one call; past the automatic size it pushes by itself.
class OutputFile::HeldBuffer : public std::streambuf {
 public:
  explicit HeldBuffer(std::streambuf* target) : target_(target) {}

  std::size_t Held() const { return held_.size(); }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // A block past the automatic size goes to the target as it is, after
    // what is held: copying it here first would gain nothing.
    if (static_cast<std::size_t>(n) >= kAutoFlushBytes) return Push() ? target_->sputn(s, n) : 0;
    held_.append(s, static_cast<std::size_t>(n));
    if (held_.size() >= kAutoFlushBytes && !Push()) return 0;
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return Push() && target_->pubsync() == 0 ? 0 : -1; }

 private:
  // What the target did not take is dropped: the stream is failed by then.
  bool Push() {
    if (held_.empty()) return true;
    const std::streamsize n = static_cast<std::streamsize>(held_.size());
    const bool all = target_->sputn(held_.data(), n) == n;
    held_.clear();
    return all;
  }

  std::streambuf* target_;  // not owned
  std::string held_;
};

OutputFile::OutputFile() : stream_(nullptr) {
  stream_.imbue(std::locale::classic());
}

OutputFile::~OutputFile() {
  (void)Close();
}

std::string OutputFile::TemporaryPathOf(const std::string& final_path) {
  const std::size_t dot = ExtensionDot(final_path);
  if (dot == std::string::npos) return final_path + kPartialTag;
  return final_path.substr(0, dot) + kPartialTag + final_path.substr(dot);
}

bool OutputFile::Open(const std::string& final_path, OutputCapacity* capacity) {
  final_path_ = final_path;
  temporary_path_ = TemporaryPathOf(final_path);
  // A folder in the way could never be replaced: say so before any work.
  std::error_code error;
  if (std::filesystem::is_directory(final_path, error)) return false;
  // Unbuffered: the held buffer already gathers the writes into batches.
  file_.pubsetbuf(nullptr, 0);
  if (file_.open(temporary_path_, std::ios::out | std::ios::binary | std::ios::trunc) == nullptr)
    return false;
  // The capacity is charged as the writes come, as a disk fills.
  held_ = std::make_unique<HeldBuffer>(&file_);
  if (capacity != nullptr) {
    limited_ = std::make_unique<LimitedBuffer>(held_.get(), capacity);
    stream_.rdbuf(limited_.get());
  } else {
    stream_.rdbuf(held_.get());
  }
  stream_.clear();
  return true;
}

bool OutputFile::Flush() {
  if (stream_.rdbuf() == nullptr) return false;
  stream_.flush();
  return stream_.good();
}

std::size_t OutputFile::Pending() const {
  return held_ != nullptr ? held_->Held() : 0;
}

bool OutputFile::Close() {
  if (!file_.is_open()) return stream_.rdbuf() != nullptr && stream_.good();
  stream_.flush();
  // A failed stream no longer flushes: what the held buffer took before the
  // failure still goes to the file, as a disk keeps what fitted.
  if (held_ != nullptr && held_->pubsync() != 0) stream_.setstate(std::ios::badbit);
  const bool closed = file_.close() != nullptr;
  if (!closed) stream_.setstate(std::ios::badbit);
  return stream_.good();
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(from, error)) return false;
  std::filesystem::rename(from, to, error);
  if (!error) return true;
  // Windows refuses to rename over an existing file: the old file steps
  // aside first and comes back when the new one cannot take its place.
  if (!std::filesystem::is_regular_file(to, error)) return false;
  const std::string aside = to + kPartialTag + ".ancien";
  std::filesystem::remove(aside, error);
  std::filesystem::rename(to, aside, error);
  if (error) return false;
  std::filesystem::rename(from, to, error);
  if (error) {
    std::filesystem::rename(aside, to, error);
    return false;
  }
  std::filesystem::remove(aside, error);
  return true;
}

std::string CommitOutputs(const std::vector<OutputFile*>& files) {
  for (OutputFile* file : files) {
    if (!file->Close()) return file->FinalPath();
  }
  for (OutputFile* file : files) {
    if (!ReplaceFile(file->TemporaryPath(), file->FinalPath())) return file->FinalPath();
  }
  return std::string();
}

std::string PartialFilesMessage(const std::vector<OutputFile*>& files) {
  std::string names;
  std::error_code error;
  for (const OutputFile* file : files) {
    if (file->TemporaryPath().empty() || !std::filesystem::exists(file->TemporaryPath(), error))
      continue;
    if (!names.empty()) names += ", ";
    names += file->TemporaryPath();
  }
  return names.empty() ? names : "Fichiers incomplets conserves : " + names;
}
