// SPDX-License-Identifier: MIT
#include "common/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <mutex>
#include <random>
#include <set>
#include <streambuf>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "common/ParallelRanges.h"

namespace {

constexpr const char* kPartialTag = ".partiel";

std::mutex g_tag_mutex;
std::string g_run_tag;     // empty until the first file is named
std::string g_pinned_tag;  // set by tests

std::string NewRunTag() {
#ifdef _WIN32
  const long pid = static_cast<long>(_getpid());
#else
  const long pid = static_cast<long>(getpid());
#endif
  std::random_device device;
  const unsigned random = static_cast<unsigned>(device()) & 0xffffffffu;
  char digits[16];
  (void)std::snprintf(digits, sizeof digits, "%08x", random);
  return std::to_string(pid) + "-" + digits;
}

#ifdef _WIN32
int CreateNewFile(const std::string& path) {
  int fd = -1;
  // _O_EXCL refuses any existing name; Windows links need privileges to
  // create and are refused the same way.
  if (_sopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
               _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
    return -1;
  return fd;
}
long WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool SyncFile(int fd) {
  return _commit(fd) == 0;
}
bool CloseFile(int fd) {
  return _close(fd) == 0;
}
// Windows gives no handle on a folder to flush: its entries are written by
// the file system's own journal.
void SyncFolder(const std::string&) {}
#else
int CreateNewFile(const std::string& path) {
  // O_EXCL fails on any existing name, a dangling link included; O_NOFOLLOW
  // says the same for systems that would follow one.
  int fd = -1;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
long WriteSome(int fd, const char* data, std::size_t size) {
  ssize_t n = -1;
  do {
    n = write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}
bool SyncFile(int fd) {
  // Some file systems (pipes, /dev files) cannot sync: only a failed write
  // to the disk counts.
  return fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}
bool CloseFile(int fd) {
  return close(fd) == 0 || errno == EINTR;
}
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  (void)close(fd);
}
#endif

// Bytes written before the disk is asked to take them (FileBuffer).
constexpr std::uintmax_t kWritebackBytes = 8u << 20;

// At most this many files closed at the same time by CommitOutputs: beyond
// a few the disk takes no more.
constexpr std::size_t kCommitThreads = 8;

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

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

// Writes straight to a file descriptor; the held buffer in front of it
// gathers the writes. Close pushes the bytes to the disk first.
class OutputFile::FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(int fd) : fd_(fd) {}
  ~FileBuffer() override { (void)Close(); }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Synced when sync (and nothing failed), then closed.
  bool Close(bool sync = false) {
    if (fd_ < 0) return true;
    bool good = !failed_;
    if (sync && good) good = SyncFile(fd_);
    if (!CloseFile(fd_)) good = false;
    fd_ = -1;
    return good;
  }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n && fd_ >= 0) {
      const long wrote = WriteSome(fd_, s + done, static_cast<std::size_t>(n - done));
      if (wrote <= 0) {
        failed_ = true;
        break;
      }
      done += wrote;
    }
    written_ += static_cast<std::uintmax_t>(done);
    StartWriteback();
    return done;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return failed_ ? -1 : 0; }

 private:
  // Every few MiB written, the system is asked to start putting them on the
  // disk: the sync before the rename then waits for the last few only, where
  // it waited for the whole file while the disk had sat idle.
  void StartWriteback() {
#ifdef __linux__
    if (written_ - started_ < kWritebackBytes) return;
    (void)sync_file_range(fd_, static_cast<off_t>(started_),
                          static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
    started_ = written_;
#endif
  }

  int fd_;
  bool failed_ = false;
  std::uintmax_t written_ = 0;  // bytes written
  std::uintmax_t started_ = 0;  // of which the disk was asked to take
};

std::string OutputFile::RunTag() {
  const std::lock_guard<std::mutex> lock(g_tag_mutex);
  if (!g_pinned_tag.empty()) return g_pinned_tag;
  if (g_run_tag.empty()) g_run_tag = NewRunTag();
  return g_run_tag;
}

void OutputFile::StartRun() {
  const std::lock_guard<std::mutex> lock(g_tag_mutex);
  g_run_tag = NewRunTag();
}

void OutputFile::PinRunTag(const std::string& tag) {
  const std::lock_guard<std::mutex> lock(g_tag_mutex);
  g_pinned_tag = tag;
}

OutputFile::OutputFile() : stream_(nullptr) {
  stream_.imbue(std::locale::classic());
}

OutputFile::~OutputFile() {
  (void)Close();
}

std::string OutputFile::TemporaryPathOf(const std::string& final_path) {
  const std::string tag = std::string(kPartialTag) + "." + RunTag();
  const std::size_t dot = ExtensionDot(final_path);
  if (dot == std::string::npos) return final_path + tag;
  return final_path.substr(0, dot) + tag + final_path.substr(dot);
}

namespace {

// Files of the folder named "<stem>.partiel<extension>" (an earlier
// version's name) or "<stem>.partiel.<anything><extension>", but mine.
std::vector<std::string> FindLeftovers(const std::string& final_path, const std::string& mine) {
  namespace fs = std::filesystem;
  const fs::path final_name = fs::path(final_path).filename();
  const std::string name = final_name.string();
  const std::size_t dot = ExtensionDot(name);
  const std::string stem = (dot == std::string::npos ? name : name.substr(0, dot)) + kPartialTag;
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(final_path), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (candidate.size() < stem.size() + extension.size()) continue;
    if (candidate.compare(0, stem.size(), stem) != 0) continue;
    if (candidate.compare(candidate.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    const std::string middle =
        candidate.substr(stem.size(), candidate.size() - stem.size() - extension.size());
    // Another extension after the tag is another output's file.
    if (!middle.empty() && (middle[0] != '.' || middle.find('.', 1) != std::string::npos)) continue;
    if (fs::path(final_path).parent_path().empty()) {
      if (candidate == fs::path(mine).filename().string()) continue;
      found.push_back(candidate);
    } else {
      const std::string path = (fs::path(final_path).parent_path() / candidate).string();
      if (path == mine) continue;
      found.push_back(path);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

bool OutputFile::Open(const std::string& final_path, OutputCapacity* capacity) {
  final_path_ = final_path;
  temporary_path_ = TemporaryPathOf(final_path);
  // A folder in the way could never be replaced: say so before any work.
  std::error_code error;
  if (std::filesystem::is_directory(final_path, error)) return false;
  leftovers_ = FindLeftovers(final_path, temporary_path_);
  const int fd = CreateNewFile(temporary_path_);
  if (fd < 0) return false;
  file_ = std::make_unique<FileBuffer>(fd);
  // The capacity is charged as the writes come, as a disk fills.
  held_ = std::make_unique<HeldBuffer>(file_.get());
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
  if (file_ == nullptr || !file_->IsOpen()) return stream_.rdbuf() != nullptr && stream_.good();
  stream_.flush();
  // A failed stream no longer flushes: what the held buffer took before the
  // failure still goes to the file, as a disk keeps what fitted.
  if (held_ != nullptr && held_->pubsync() != 0) stream_.setstate(std::ios::badbit);
  // Synced so that the rename that follows never names a file whose bytes
  // are not yet on the disk.
  if (!file_->Close(stream_.good())) stream_.setstate(std::ios::badbit);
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
  // A name of this run's own, never one that may hold another file.
  const std::string aside = OutputFile::TemporaryPathOf(to) + ".ancien";
  if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) return false;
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

std::string CloseOutputs(const std::vector<OutputFile*>& files, std::size_t threads) {
  std::vector<char> closed(files.size(), 0);
  RunInRanges(std::min(threads, kCommitThreads), files.size(),
              [&](std::size_t begin, std::size_t end, std::size_t) {
                for (std::size_t i = begin; i < end; ++i)
                  closed[i] = files[i]->Close() ? 1 : 0;
              });
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!closed[i]) return files[i]->FinalPath();
  }
  return std::string();
}

std::string CommitOutputs(const std::vector<OutputFile*>& files, std::size_t threads) {
  const std::string failed = CloseOutputs(files, threads);
  if (!failed.empty()) return failed;
  std::set<std::string> folders;
  for (OutputFile* file : files) {
    if (!ReplaceFile(file->TemporaryPath(), file->FinalPath())) return file->FinalPath();
    folders.insert(FolderOf(file->FinalPath()));
  }
  for (const std::string& folder : folders)
    SyncFolder(folder);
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
