// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "common/CommandLine.h"

class OutputFile;

// JSON texts of single values. Strings are written in UTF-8: bytes that are
// not well-formed UTF-8 are taken as Windows-1252, as the catalogue and most
// cadastral tables are.
[[nodiscard]] std::string JsonString(const std::string& text);
// The shortest decimal that reads back as the same double; null when it is
// not finite (JSON has no such number).
[[nodiscard]] std::string JsonNumber(double value);
[[nodiscard]] std::string JsonCount(std::size_t value);
// An object of members whose values are JSON texts already, in their order.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;
[[nodiscard]] std::string JsonObject(const JsonMembers& members);

// The machine-readable summary of a run (--bilan FILE.json): the program and
// its version, the command line and the options in force, the inputs with
// the systems and charsets they declare, the projection written, the outputs
// put in place, the figures of the console summary, the parcels a check
// found damaged, every line said on standard error and the exit status. Its
// schema is docs/bilan.schema.json.
class RunReport {
 public:
  RunReport(std::string program, std::string version, std::vector<std::string> args);

  // role: "avant", "apres", "parcelles", "feuilles", "a_deplacer"; the
  // system is read from the file's declaration.
  void AddInput(const std::string& role, const std::string& path, const std::string& charset);
  void AddOutput(const std::string& path);
  void AddOutputs(const std::vector<OutputFile*>& files);
  // A figure of the summary, its value a JSON text.
  void AddFigure(const std::string& name, std::string json);
  void AddDamaged(const std::string& key, const std::string& status, const std::string& reason);
  void AddMessage(const std::string& line);

  // The whole document, with the options' values as they are now and the
  // projection in force.
  [[nodiscard]] std::string Json(const std::vector<CommandOption>& options, int status) const;

  // Writes the document to path (under a temporary name first, as every
  // output); false, said on err, when it cannot be written.
  [[nodiscard]] bool Write(const std::string& path, const std::vector<CommandOption>& options,
                           int status, std::ostream& err) const;

 private:
  std::string program_;
  std::string version_;
  std::vector<std::string> args_;
  std::vector<std::string> inputs_;  // JSON objects
  std::vector<std::string> outputs_;
  JsonMembers figures_;
  std::vector<std::string> damaged_;  // JSON objects
  std::vector<std::string> messages_;
};

// A stream that writes to another one and hands every line to a report:
// standard error, whose messages the report keeps.
class ReportedStream : public std::ostream {
 public:
  ReportedStream(std::ostream& target, RunReport& report);
  ~ReportedStream() override;
  ReportedStream(const ReportedStream&) = delete;
  ReportedStream& operator=(const ReportedStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::streambuf* target, RunReport& report) : target_(target), report_(report) {}
    void Finish();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::streambuf* target_;  // not owned
    RunReport& report_;
    std::string line_;
  };
  Buffer buffer_;
};

// The end of a program: with a report file named, the report written with
// the exit status (a run that ends with the help or the version writes
// none). A report file that is one of the inputs is refused, the input left
// whole. Returns the exit status, -1 when the report could not be written.
[[nodiscard]] int FinishRunReport(const RunReport& report, const std::string& path,
                                  const std::vector<CommandOption>& options,
                                  const std::vector<std::string>& inputs, bool ran, int status,
                                  std::ostream& err);
