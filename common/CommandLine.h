#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "xgeo/projections/XProjectionCatalog.h"

// Front end shared by the console programs: banner, option/value pairs,
// French prompts, usage with the projection list.

// Exit status of a run that ends with the usage (255 as seen by the shell).
inline constexpr int USAGE_EXIT_STATUS = -1;

// Where one setting is stored: a text, or a number converted with atof (from
// an option) or with the stream rules (from a prompt).
using SettingTarget = std::variant<std::string*, double*>;  // not owned

// An option name, compared whole and case-sensitively, and its setting.
struct CommandOption {
  std::string name;
  SettingTarget target;
};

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
// argument by the prompts, otherwise by the option pairs. Returns false when
// the usage must be shown (see WalkOptions).
[[nodiscard]] bool ReadSettings(const std::vector<std::string>& args,
                                const std::vector<CommandOption>& options,
                                const std::vector<CommandPrompt>& prompts, std::istream& in,
                                std::ostream& out, std::ostream& err);

// Walks args[1..] as name/value pairs: a known name stores its value (a later
// pair wins), an unknown name is skipped with its value. Returns false, for
// the usage, when the argument count (program name included) is even and
// above 1, or when "-h" or "--h" stands at a name position. A numeric value
// that is not wholly a number keeps the atof result and gets a warning on err.
[[nodiscard]] bool WalkOptions(const std::vector<std::string>& args,
                               const std::vector<CommandOption>& options, std::ostream& err);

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

// The usage items, one per line, then "Projections disponibles :" and the
// catalogue listing in the program's variant.
void WriteUsage(std::ostream& out, const std::vector<std::string>& items,
                XProjectionProgram program);
