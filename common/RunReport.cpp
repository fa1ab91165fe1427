// SPDX-License-Identifier: MIT
#include "common/RunReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "common/ConsoleText.h"
#include "common/InputSystems.h"
#include "common/OutputFile.h"
#include "common/OutputGuard.h"
#include "xgeo/core/XVersion.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// Values must be JSON texts already, since they go in unescaped. The indent is that of the items,
// and the closing bracket stands two spaces less: four spaces give items at four and "]" at two.
// An indent under two characters makes substr throw.
std::string JsonArray(const std::vector<std::string>& values, const char* indent) {
  if (values.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i)
    text += std::string(i == 0 ? "\n" : ",\n") + indent + values[i];
  return text + "\n" + std::string(indent).substr(2) + "]";
}

std::string JsonStrings(const std::vector<std::string>& values, const char* indent) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const std::string& value : values)
    texts.push_back(JsonString(value));
  return JsonArray(texts, indent);
}

// The value an option holds now.
std::string OptionValue(const CommandOption& option) {
  // The option points at the program's own variable, so get_if yields a pointer to that pointer,
  // hence the two dereferences.
  if (const auto* text = std::get_if<std::string*>(&option.target)) return JsonString(**text);
  if (const auto* number = std::get_if<double*>(&option.target)) return JsonNumber(**number);
  // What is neither text nor number is read as a bool without a check, so a new kind of target
  // needs its own branch above.
  return **std::get_if<bool*>(&option.target) ? "true" : "false";
}

// Declared systems by their file's name and, when the catalogue has it, its
// short name.
std::string SystemMembers(const std::string& path) {
  // Gives two members without braces, for AddInput to splice into its object. Both keys are
  // present even when the file declares nothing.
  const XDeclaredSystem system = ReadDeclaredSystem(path);
  if (!system.Declared()) return "\"systeme_declare\": null, \"systeme_catalogue\": null";
  const int32_t index = FindCatalogueSystem(system);
  return "\"systeme_declare\": " +
         JsonString(system.name.empty() ? DescribeSystem(system) : system.name) +
         ", \"systeme_catalogue\": " +
         (index < 0 ? std::string("null") : JsonString(ProjectionShortName(index)));
}

}  // namespace

std::string JsonString(const std::string& text) {
  // Converting first lets the loop work byte by byte: in UTF-8 the bytes of a multi-byte character
  // are all 0x80 or more, so none can pass for a quote or a backslash.
  const std::string utf8 = ConsoleTextOf(text, ConsoleEncoding::Utf8);
  std::string out = "\"";
  for (const char ch : utf8) {
    // Where char is signed, a byte such as 0xC3 would be negative and be taken for a control
    // character below.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  // 0.1 already reads back at 15 digits, while 0.1 + 0.2 needs 17 and gives 0.30000000000000004.
  // Seventeen digits are enough for any finite double, so the last pass needs no fallback.
  for (const int digits : {15, 16, 17}) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

std::string JsonCount(std::size_t value) {
  return std::to_string(value);
}

// Names are escaped here, values are not. A name given twice is written twice.
std::string JsonObject(const JsonMembers& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i)
    text += (i == 0 ? "" : ", ") + JsonString(members[i].first) + ": " + members[i].second;
  return text + "}";
}

RunReport::RunReport(std::string program, std::string version, std::vector<std::string> args)
    : program_(std::move(program)), version_(std::move(version)), args_(std::move(args)) {}

void RunReport::AddInput(const std::string& role, const std::string& path,
                         const std::string& charset) {
  // The object is built at once, so it keeps what the file declared when it was added, whatever
  // happens to the file later.
  inputs_.push_back("{\"role\": " + JsonString(role) + ", \"fichier\": " + JsonString(path) + ", " +
                    SystemMembers(path) + ", \"encodage\": " +
                    (charset.empty() ? std::string("null") : JsonString(charset)) + "}");
}

void RunReport::AddOutput(const std::string& path) {
  outputs_.push_back(path);
}

void RunReport::AddOutputs(const std::vector<OutputFile*>& files) {
  for (const OutputFile* file : files)
    AddOutput(file->FinalPath());
}

// The text goes into the document as it is: a string must pass through JsonString first.
void RunReport::AddFigure(const std::string& name, std::string json) {
  figures_.emplace_back(name, std::move(json));
}

void RunReport::AddDamaged(const std::string& key, const std::string& status,
                           const std::string& reason) {
  damaged_.push_back(JsonObject(
      {{"cle", JsonString(key)}, {"statut", JsonString(status)}, {"raison", JsonString(reason)}}));
}

void RunReport::AddMessage(const std::string& line) {
  messages_.push_back(line);
}

std::string RunReport::Json(const std::vector<CommandOption>& options, int status) const {
  std::vector<std::string> option_members;
  for (const CommandOption& option : options)
    option_members.push_back(JsonString(option.name) + ": " + OptionValue(option));
  std::vector<std::string> figure_members;
  for (const auto& figure : figures_)
    figure_members.push_back(JsonString(figure.first) + ": " + figure.second);
  // Lays out members one per line at the second level of the document, as JsonArray does for items
  // with a four-space indent.
  auto object = [](const std::vector<std::string>& members) {
    if (members.empty()) return std::string("{}");
    std::string text = "{";
    for (std::size_t i = 0; i < members.size(); ++i)
      text += std::string(i == 0 ? "\n    " : ",\n    ") + members[i];
    return text + "\n  }";
  };
  // This is the program-wide setting, read when the document is built, so the report must be made
  // while it still holds the run's projection.
  const std::string projection = ProjectionShortName(XGeoPref::Projection);
  std::string text = "{\n";
  text += "  \"programme\": " + JsonString(program_) + ",\n";
  text += "  \"version\": " + JsonString(version_) + ",\n";
  text += "  \"version_xgeo\": " + JsonString(XGeoVersion()) + ",\n";
  text += "  \"arguments\": " + JsonStrings(args_, "    ") + ",\n";
  text += "  \"statut\": " + std::to_string(status) + ",\n";
  text += "  \"options\": " + object(option_members) + ",\n";
  text += "  \"entrees\": " + JsonArray(inputs_, "    ") + ",\n";
  text += "  \"projection\": " +
          (inputs_.empty() || projection.empty() ? std::string("null") : JsonString(projection)) +
          ",\n";
  text += "  \"sorties\": " + JsonStrings(outputs_, "    ") + ",\n";
  text += "  \"bilan\": " + object(figure_members) + ",\n";
  text += "  \"parcelles_endommagees\": " + JsonArray(damaged_, "    ") + ",\n";
  // The last member has no comma after it, which JSON would refuse.
  text += "  \"messages\": " + JsonStrings(messages_, "    ") + "\n";
  return text + "}\n";
}

bool RunReport::Write(const std::string& path, const std::vector<CommandOption>& options,
                      int status, std::ostream& err) const {
  OutputFile file;
  if (!file.Open(path)) {
    err << "Creation impossible de " << path << "\n";
    return false;
  }
  file.Stream() << Json(options, status);
  // An empty result means the file was put in place. Errors of the write above are not looked at
  // before this point.
  if (!CommitOutputs({&file}).empty()) {
    err << "Ecriture impossible de " << path << "\n";
    return false;
  }
  return true;
}

// The base is built before buffer_ and only stores its address. The target's buffer is taken once,
// here, and it and the report must outlive this stream.
ReportedStream::ReportedStream(std::ostream& target, RunReport& report)
    : std::ostream(&buffer_), buffer_(target.rdbuf(), report) {}

ReportedStream::~ReportedStream() {
  // Hands over a last line that had no line feed.
  buffer_.Finish();
}

void ReportedStream::Buffer::Finish() {
  if (!line_.empty()) report_.AddMessage(line_);
  line_.clear();
}

// The buffer has no storage of its own, so single characters arrive here and join the path of
// longer texts. An eof carries no character and is answered with success.
ReportedStream::Buffer::int_type ReportedStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

// Lines may come in pieces, and line_ holds the unfinished one between calls: "a\r\nb" reports "a"
// and keeps "b". Carriage returns are dropped from the report only; the target gets the text
// unchanged.
std::streamsize ReportedStream::Buffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) {
    if (s[i] == '\n') {
      report_.AddMessage(line_);
      line_.clear();
    } else if (s[i] != '\r') {
      line_ += s[i];
    }
  }
  return target_ == nullptr ? n : target_->sputn(s, n);
}

int ReportedStream::Buffer::sync() {
  return target_ == nullptr ? 0 : target_->pubsync();
}

int FinishRunReport(const RunReport& report, const std::string& path,
                    const std::vector<CommandOption>& options,
                    const std::vector<std::string>& inputs, bool ran, int status,
                    std::ostream& err) {
  // A run that failed before it began (ran false, status not 0) still gets its report.
  if (path.empty() || (!ran && status == 0)) return status;
  std::vector<std::string> named;
  for (const std::string& input : inputs) {
    if (!input.empty()) named.push_back(input);
  }
  // This must come before Write, which would put the report in the input's place.
  if (!OutputsSpareInputs({path}, named, err)) return USAGE_EXIT_STATUS;
  return report.Write(path, options, status, err) ? status : USAGE_EXIT_STATUS;
}
