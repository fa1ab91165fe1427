// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "xgeo/projections/XProjectionCatalog.h"

// Front end shared by the console programs: banner, option/value pairs,
// French prompts, usage with the projection list.

// The usage line that says how inputs are named: a file of the native
// formats, or a layer GDAL reads.
inline constexpr const char* kLayerUsage =
    "\tfichiers : shapefile (.shp), MIF/MID (.mif), ou couche GDAL : fichier.gpkg, "
    "fichier.geojson, fichier.tab, fichier.THF (EDIGEO), fichier.gpkg|layername=couche, "
    "\"PG:dbname=base|layername=table\" ...";

// The usage line of --tronque, the same in both programs.
inline constexpr const char* kShortShapefileUsage =
    "\t--tronque o (shapefile tronque : ses enregistrements presents lus, avec un "
    "avertissement ; sinon refuse)";

// Exit status of a run that ends with the usage (255 as seen by the shell).
inline constexpr int USAGE_EXIT_STATUS = -1;

// Where one setting is stored: a text, a number, or a flag set by an option
// that takes no value. Option numbers must be wholly numbers; prompt answers
// are converted with the stream rules.
using SettingTarget = std::variant<std::string*, double*, bool*>;  // not owned

// One entry of a program's option table: a name, compared whole and
// case-sensitively, its setting and, optionally, a second name ("-q"). The
// target's type says what the option takes: a bool is a flag without value.
struct CommandOption {
  CommandOption(std::string option_name, SettingTarget option_target, std::string second_name = {})
      : name(std::move(option_name)), target(option_target), alias(std::move(second_name)) {}

  std::string name;
  SettingTarget target;
  std::string alias;
};

// What the command line asks for. Usage: "--h" (the usage, exit -1, as
// earlier versions); Help: "--help" or "-h" (the usage, exit 0); Version:
// "--version" (exit 0); Error: a mistake, said on err (exit -1).
enum class CommandLineAction { Run, Usage, Help, Version, Error };

// The exit status of a run that stops at the command line.
[[nodiscard]] int ExitStatusOf(CommandLineAction action);

// Judges a prompt answer: false, with the reason written on err, makes the
// prompt ask again.
using PromptCheck = std::function<bool(const std::string& answer, std::ostream& err)>;

// A prompt text, written without end of line, its setting and, optionally,
// the check of its answers.
struct CommandPrompt {
  CommandPrompt(std::string prompt_text, SettingTarget prompt_target, PromptCheck answer_check = {})
      : text(std::move(prompt_text)), target(prompt_target), check(std::move(answer_check)) {}

  std::string text;
  SettingTarget target;
  PromptCheck check;
};

// Longest accepted prompt answer, in bytes; a longer word is discarded.
inline constexpr std::size_t MAX_PROMPT_ANSWER = 65536;

// Fills the settings from args (args[0] is the program name): with no
// argument by the prompts, otherwise by WalkOptions.
[[nodiscard]] CommandLineAction ReadSettings(const std::vector<std::string>& args,
                                             const std::vector<CommandOption>& options,
                                             const std::vector<CommandPrompt>& prompts,
                                             std::istream& in, std::ostream& out,
                                             std::ostream& err);

// Walks args[1..]: "--name value", "--name=value" and flags ("--quiet"); a
// later option wins. "--h", "-h", "--help" and "--version" stop the walk at
// once. Each mistake gets its line on err and the walk goes on, so that
// every mistake is said and the options after it are still read (a summary
// file named after a mistake is still written): an unknown option (with the
// option meant, for a near miss; its value, when one follows, is skipped),
// an option without its value (at the end, or followed by another option),
// a number that is not wholly a finite number, a value given to a flag, an
// argument that is no option.
[[nodiscard]] CommandLineAction WalkOptions(const std::vector<std::string>& args,
                                            const std::vector<CommandOption>& options,
                                            std::ostream& err);

// The option of the table (or "--help", "--version") an unknown name most
// likely meant: the same name in another case or with one dash, or one
// within one edit (two for names over five letters); empty when none is.
[[nodiscard]] std::string NearestOptionName(const std::string& name,
                                            const std::vector<CommandOption>& options);

// The names the walk knows: every name and alias of the table, then the
// built-in ones ("--h", "-h", "--help", "--version").
[[nodiscard]] std::vector<std::string> KnownOptionNames(const std::vector<CommandOption>& options);

// What the front end says of a program: its name and version (banner,
// --version), its usage items and its variant of the projection listing.
struct ProgramText {
  const char* name;
  const char* version;
  const std::vector<std::string>* usage;  // not owned
  XProjectionProgram listing;
};

// The start of a program: reads the settings (ReadSettings), then prints, on
// out, the version alone for "--version"; otherwise the banner, unless quiet
// was set, then the prompts when there is no argument, and the usage for
// "--h", "-h" and "--help". Returns Run when the settings are read; any
// other action ends the program with ExitStatusOf.
[[nodiscard]] CommandLineAction StartProgram(const ProgramText& program,
                                             const std::vector<std::string>& args,
                                             const std::vector<CommandOption>& options,
                                             const std::vector<CommandPrompt>& prompts,
                                             const bool& quiet, std::istream& in, std::ostream& out,
                                             std::ostream& err);

// A stream that drops everything: the console of a quiet run.
class DiscardStream : public std::ostream {
 public:
  DiscardStream() : std::ostream(&buffer_) {}

 private:
  class Buffer : public std::streambuf {
   protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  Buffer buffer_;
};

// Asks each prompt on out and reads one whitespace-delimited word from in;
// the end of the line after a word goes with it. An empty line (Enter alone),
// the end of input or a word over MAX_PROMPT_ANSWER bytes leave the setting
// its value, the default shown. An answer its check refuses is asked again.
// A numeric answer that is not wholly a number keeps the stream's
// conversion and gets a warning on err.
void AskPrompts(const std::vector<CommandPrompt>& prompts, std::istream& in, std::ostream& out,
                std::ostream& err);

// The one-letter answers that mean yes: o, O, y, Y.
[[nodiscard]] bool IsYesAnswer(const std::string& answer);

// A warning on err when an option's answer is neither yes nor n/N nor empty
// (it is taken as no).
void WarnUnlessYesNo(const std::string& answer, const std::string& option, std::ostream& err);

// A command line without a setting the run needs: the options to add, on
// err ("Option obligatoire absente : --o"). Nothing for none, nor for a run
// started without arguments, whose prompts asked for them.
void ReportMissingOptions(const std::vector<std::string>& args,
                          const std::vector<std::string>& missing, std::ostream& err);

// Prompt checks: a yes/no letter; a projection name the catalogue resolves.
PromptCheck YesNoPromptCheck();
PromptCheck ProjectionPromptCheck();

// Makes the projection named by a user's text (short name in any case, long
// name, EPSG code) the one in force; an empty text selects L93, the default
// a driver may replace by what the inputs declare. False, with the accepted
// names on err, when the text names nothing.
[[nodiscard]] bool ApplyProjectionName(const std::string& text, std::ostream& err);

// "<program> version <version>" and an end of line.
void WriteBanner(std::ostream& out, const std::string& program, const std::string& version);

// "--version": "<program> <version> (Tarvo <release>), bibliotheque xgeo
// <library version>"; the release and the library share the project's
// version, which a package or a bug report names.
void WriteVersion(std::ostream& out, const std::string& program, const std::string& version);

// The usage items, one per line, then "Projections disponibles :" and the
// catalogue listing in the program's variant.
void WriteUsage(std::ostream& out, const std::vector<std::string>& items,
                XProjectionProgram program);
