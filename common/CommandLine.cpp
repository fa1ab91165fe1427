// SPDX-License-Identifier: MIT
#include "common/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "xgeo/core/XVersion.h"
#include "xgeo/projections/XGeoPref.h"

namespace {

// The names the walk answers itself, whatever the program.
const char* const kUsageName = "--h";  // the usage, exit -1, as earlier versions
// Unlike --h, both of these lead to exit status 0 (see ExitStatusOf).
const char* const kShortHelpName = "-h";
const char* const kHelpName = "--help";
const char* const kVersionName = "--version";

// strtod in the "C" locale of the process, telling whether the whole text
// was a finite number ("1e400", "nan" and "inf" are not values of a setting).
double ConvertOptionNumber(const std::string& text, bool* whole) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod stops at the first character it cannot use, and the whole text counts only if that is
  // its end: "12m" stops after 2 characters of 3 and is refused. An empty text leaves end at begin
  // and is refused too. Leading blanks are skipped, so " 5" passes where "5 " does not.
  const double value = std::strtod(begin, &end);
  *whole = end != begin && end == begin + text.size() && std::isfinite(value);
  return value;
}

// The stream's own conversion rules (0 when nothing converts), telling
// whether the whole word was the number.
double ConvertAnswerNumber(const std::string& word, bool* whole) {
  std::istringstream stream(word);
  // Keeps the point as decimal separator even if the program has set another global locale.
  stream.imbue(std::locale::classic());
  double value = 0.0;
  // "12" reads up to the end of the stream and is whole; "12m" gives 12 with the m left over, so
  // it is not. The value is returned either way, for StoreAnswer to keep with a warning.
  stream >> value;
  *whole = !stream.fail() && stream.eof();
  return value;
}

void WarnNotNumber(std::ostream& err, const std::string& what, double kept) {
  err << "Attention : " << what << " n'est pas un nombre, valeur retenue : " << kept << "\n";
}

// Names are compared exactly, dashes and case included, and the first match wins. The pointer
// returned points into options, so it lasts only as long as that vector is unchanged.
const CommandOption* FindOption(const std::vector<CommandOption>& options,
                                const std::string& name) {
  for (const CommandOption& option : options) {
    // Without the test for an empty alias, an empty argument would match the first option that has
    // none.
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

bool IsBuiltInName(const std::string& name) {
  return name == kUsageName || name == kShortHelpName || name == kHelpName || name == kVersionName;
}

// WalkOptions uses this to see that the argument after an option is another option, so that the
// value was forgotten.
bool IsKnownName(const std::vector<CommandOption>& options, const std::string& name) {
  return FindOption(options, name) != nullptr || IsBuiltInName(name);
}

bool IsFlag(const CommandOption& option) {
  return std::holds_alternative<bool*>(option.target);
}

// Stores a value; false, said on err, for a number that is not one.
bool StoreOption(const CommandOption& option, const std::string& value, std::ostream& err) {
  if (std::string* const* text = std::get_if<std::string*>(&option.target)) {
    **text = value;
    return true;
  }
  bool whole = false;
  // Flags must be dealt with before this call, as WalkOptions does: the target is taken to be a
  // double from here on, and std::get would throw on a bool. A refused number leaves the target as
  // it was.
  const double number = ConvertOptionNumber(value, &whole);
  if (!whole) {
    err << "Valeur incorrecte pour " << option.name << " : \"" << value
        << "\" n'est pas un nombre\n";
    return false;
  }
  *std::get<double*>(option.target) = number;
  return true;
}

// An argument that stands for a value, not for an option: no dash in front,
// or a number ("-5").
bool LooksLikeValue(const std::string& arg) {
  // An empty argument counts as a value. "-5" converts whole and is a value too, while "-x" and
  // "-inf" are taken for options, the latter because it is not finite.
  if (arg.empty() || arg[0] != '-') return true;
  bool whole = false;
  ConvertOptionNumber(arg, &whole);
  return whole;
}

// The name without its leading dashes, in lower case.
std::string NameCore(const std::string& name) {
  // A name made only of dashes gives an empty core, for which NearestOptionName proposes nothing.
  std::size_t start = 0;
  while (start < name.size() && name[start] == '-')
    ++start;
  std::string core = name.substr(start);
  for (char& ch : core)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return core;
}

// Edits (insertion, deletion, substitution, swap of two neighbours) from a
// to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the number of edits from the first i characters of a to the first j of b. The first
  // column and row stand for deleting or inserting everything; each other cell is built from cells
  // above and to the left, so the loops must run in increasing order.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap counts as one edit instead of two substitutions: from "nom" to "nmo", the last cell
      // becomes d[1][1] + 1 = 1, where the line above gives 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// Edits accepted for a near miss: names of one or two letters only differ
// by case or dashes, otherwise "--x" would be taken for every short option.
std::size_t AllowedEdits(const std::string& core) {
  constexpr std::size_t kShort = 2;
  constexpr std::size_t kMedium = 5;
  // Lengths are those of the typed name without its dashes: up to 2 letters no edit is allowed,
  // from 3 to 5 one, from 6 two.
  if (core.size() <= kShort) return 0;
  return core.size() <= kMedium ? 1 : 2;
}

void ReportUnknown(const std::string& name, const std::vector<CommandOption>& options,
                   std::ostream& err) {
  err << "Option inconnue : " << name;
  const std::string meant = NearestOptionName(name, options);
  if (!meant.empty()) err << " (voulez-vous dire " << meant << " ?)";
  err << "\n";
}

// None is the end of input or an unusable stream, EmptyLine a line without a word. Both leave the
// prompt's target untouched, as TooLong does.
enum class WordRead { None, EmptyLine, Word, TooLong };

using Traits = std::char_traits<char>;

// Skips blanks up to the end of the line (kept) or the next word; returns
// the character reached.
Traits::int_type SkipBlanks(std::istream& in, const std::ctype<char>& ctype) {
  // Works on the stream buffer directly, so reaching the end sets no flag on the stream: ReadWord
  // has to set them itself.
  std::streambuf* buffer = in.rdbuf();
  Traits::int_type c = buffer->sgetc();
  while (!Traits::eq_int_type(c, Traits::eof())) {
    const char ch = Traits::to_char_type(c);
    // The end of line is itself a blank for ctype, so it needs its own test to be left in place
    // for the caller.
    if (ch == '\n' || !ctype.is(std::ctype_base::space, ch)) break;
    c = buffer->snextc();
  }
  return c;
}

// One whitespace-delimited word, as operator>> reads it, but never more than
// MAX_PROMPT_ANSWER bytes kept: a longer word is consumed and dropped. A line
// holding no word is an empty answer; the blanks and the end of line after
// a word are consumed with it, so that the next line answers the next prompt.
WordRead ReadWord(std::istream& in, std::string* word) {
  word->clear();
  // Once an earlier read has met the end of input, good() is false: the remaining prompts get None
  // at once and their settings keep their values.
  if (!in.good() || in.rdbuf() == nullptr) return WordRead::None;
  const std::ctype<char>& ctype = std::use_facet<std::ctype<char>>(in.getloc());
  std::streambuf* buffer = in.rdbuf();
  Traits::int_type c = SkipBlanks(in, ctype);
  if (Traits::eq_int_type(c, Traits::eof())) {
    // The same flags as operator>> sets when the input ends before any word.
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return WordRead::None;
  }
  if (Traits::to_char_type(c) == '\n') {
    buffer->sbumpc();
    return WordRead::EmptyLine;
  }
  bool too_long = false;
  while (!Traits::eq_int_type(c, Traits::eof())) {
    const char ch = Traits::to_char_type(c);
    if (ctype.is(std::ctype_base::space, ch)) break;
    // Past the limit the loop goes on reading without storing, otherwise the tail of a long word
    // would answer the next prompt.
    if (word->size() < MAX_PROMPT_ANSWER) {
      word->push_back(ch);
    } else {
      too_long = true;
    }
    c = buffer->snextc();
  }
  // With "a b" on one line, this stops at b, which stays in the stream and answers the next
  // prompt. After "a" alone, it stops at the end of line, consumed below.
  c = SkipBlanks(in, ctype);
  if (Traits::eq_int_type(c, Traits::eof())) {
    // No failbit here: a last word without an end of line is still a valid answer, and only the
    // following read finds nothing.
    in.setstate(std::ios::eofbit);
  } else if (Traits::to_char_type(c) == '\n') {
    buffer->sbumpc();
  }
  if (!too_long) return WordRead::Word;
  word->clear();
  return WordRead::TooLong;
}

bool IsYesNoAnswer(const std::string& answer) {
  return IsYesAnswer(answer) || answer == "n" || answer == "N";
}

// More lenient than StoreOption: a number that does not convert whole is still stored, with a
// warning, so "12m" sets 12 and "abc" sets 0.
void StoreAnswer(const CommandPrompt& prompt, const std::string& word, std::ostream& err) {
  if (std::string* const* text = std::get_if<std::string*>(&prompt.target)) {
    **text = word;
    return;
  }
  // Anything but a yes turns the flag off; refusing other words is left to the prompt's check.
  if (bool* const* flag = std::get_if<bool*>(&prompt.target)) {
    **flag = IsYesAnswer(word);
    return;
  }
  bool whole = false;
  const double number = ConvertAnswerNumber(word, &whole);
  *std::get<double*>(prompt.target) = number;
  if (!whole) WarnNotNumber(err, "la reponse \"" + word + "\"", number);
}

// Asks one prompt until it gets an answer its check accepts, an empty line
// or the end of input.
void AskPrompt(const CommandPrompt& prompt, std::istream& in, std::ostream& out,
               std::ostream& err) {
  std::string word;
  // Only an answer refused by the check asks again, as continue applies to this loop and not to
  // the switch. The end of input returns, so a check that refuses everything cannot loop forever
  // on a finished stream.
  for (;;) {
    out << prompt.text << std::flush;
    switch (ReadWord(in, &word)) {
      case WordRead::Word:
        if (prompt.check && !prompt.check(word, err)) continue;
        StoreAnswer(prompt, word, err);
        return;
      case WordRead::TooLong:
        err << "Attention : reponse trop longue, ignoree\n";
        return;
      case WordRead::EmptyLine:
      case WordRead::None:
        return;
    }
  }
}

}  // namespace

// A request for help or the version is a success; --h and mistakes on the command line give
// USAGE_EXIT_STATUS.
int ExitStatusOf(CommandLineAction action) {
  switch (action) {
    case CommandLineAction::Help:
    case CommandLineAction::Version:
      return 0;
    case CommandLineAction::Run:
    case CommandLineAction::Usage:
    case CommandLineAction::Error:
      break;
  }
  return USAGE_EXIT_STATUS;
}

// args[0] is the program's name, so a size of 1 means that nothing was typed and the prompts take
// over. Prompts and options are not mixed: a single argument is enough to skip all the questions.
CommandLineAction ReadSettings(const std::vector<std::string>& args,
                               const std::vector<CommandOption>& options,
                               const std::vector<CommandPrompt>& prompts, std::istream& in,
                               std::ostream& out, std::ostream& err) {
  if (args.size() <= 1) {
    AskPrompts(prompts, in, out, err);
    return CommandLineAction::Run;
  }
  return WalkOptions(args, options, err);
}

// Walks the arguments from left to right and stores each value as it comes, so a repeated option
// keeps its last valid value. A mistake is reported and remembered but does not end the walk, so
// that one run shows them all. Values stored before or after a mistake stay stored, so the caller
// must look at the action returned before using the settings.
CommandLineAction WalkOptions(const std::vector<std::string>& args,
                              const std::vector<CommandOption>& options, std::ostream& err) {
  bool mistaken = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    CommandLineAction stop = CommandLineAction::Run;
    if (arg == kUsageName) stop = CommandLineAction::Usage;
    if (arg == kShortHelpName || arg == kHelpName) stop = CommandLineAction::Help;
    if (arg == kVersionName) stop = CommandLineAction::Version;
    // A help or version request ends the walk, and what follows it is not read. After an earlier
    // mistake it gives Error instead, so the usage or version is not written and the exit status
    // stays that of a mistake.
    if (stop != CommandLineAction::Run) return mistaken ? CommandLineAction::Error : stop;

    // "--name=value": the value is the rest of the argument, "=" included.
    std::string name = arg;
    std::string value;
    bool inline_value = false;
    // The first = separates: "--nom=a=b" gives the name --nom and the value "a=b". An argument
    // with a single dash is not split.
    const std::size_t equal = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equal != std::string::npos) {
      name = arg.substr(0, equal);
      value = arg.substr(equal + 1);
      inline_value = true;
    }
    const CommandOption* option = FindOption(options, name);
    if (option == nullptr) {
      mistaken = true;
      // Tested on the whole argument, so a stray word or a number such as "-5" is reported as
      // unexpected rather than as an unknown option.
      if (LooksLikeValue(arg)) {
        err << "Argument inattendu : \"" << arg << "\" (les options s'ecrivent --nom valeur)\n";
        continue;
      }
      ReportUnknown(name, options, err);
      // Steps over the value that probably went with the unknown option, which would otherwise be
      // reported as a second mistake. In "--inconnu 5", the 5 is skipped; a following "--autre" is
      // not.
      if (!inline_value && i + 1 < args.size() && LooksLikeValue(args[i + 1])) ++i;
      continue;
    }
    // A flag does not consume the next argument: a word after it comes up on the next turn and is
    // reported as unexpected.
    if (IsFlag(*option)) {
      if (inline_value) {
        err << "L'option " << option->name << " ne prend pas de valeur : " << arg << "\n";
        mistaken = true;
        continue;
      }
      *std::get<bool*>(option->target) = true;
      continue;
    }
    if (!inline_value) {
      // i does not move here, so the known name found in place of the value is walked as an option
      // on the next turn. Other arguments with a dash, such as "-5", are accepted as values.
      if (i + 1 >= args.size() || IsKnownName(options, args[i + 1])) {
        err << "Valeur manquante pour " << name << "\n";
        mistaken = true;
        continue;
      }
      value = args[++i];
    }
    if (!StoreOption(*option, value, err)) mistaken = true;
  }
  return mistaken ? CommandLineAction::Error : CommandLineAction::Run;
}

// Compares names without dashes and in lower case, so "-Help" finds --help with no edit. With
// "--hlep", the core has 4 letters and one edit is allowed; the swap of l and e costs 1, so --help
// is proposed unless an option is as near. The result is empty when nothing is near enough.
std::string NearestOptionName(const std::string& name, const std::vector<CommandOption>& options) {
  const std::string core = NameCore(name);
  if (core.empty()) return std::string();
  std::vector<std::string> candidates;
  for (const CommandOption& option : options)
    candidates.push_back(option.name);
  candidates.push_back(kHelpName);
  candidates.push_back(kVersionName);
  std::string best;
  // One more than allowed, so that the strict comparison below accepts a candidate at the limit.
  // On equal distances the earlier candidate stays, which puts the program's options before --help
  // and --version.
  std::size_t best_edits = AllowedEdits(core) + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t edits = EditDistance(core, NameCore(candidate));
    if (edits < best_edits) {
      best = candidate;
      best_edits = edits;
    }
  }
  return best;
}

// Gives the options in their order, each followed by its alias if it has one, then the four names
// that WalkOptions answers itself.
std::vector<std::string> KnownOptionNames(const std::vector<CommandOption>& options) {
  std::vector<std::string> names;
  for (const CommandOption& option : options) {
    names.push_back(option.name);
    if (!option.alias.empty()) names.push_back(option.alias);
  }
  for (const char* name : {kUsageName, kShortHelpName, kHelpName, kVersionName})
    names.emplace_back(name);
  return names;
}

// quiet is a reference because it may be the target of one of the options: its value counts only
// after the walk, which is why the banner is written after it. For the same reason the prompts are
// asked here and not through ReadSettings, as they must come after the banner.
CommandLineAction StartProgram(const ProgramText& program, const std::vector<std::string>& args,
                               const std::vector<CommandOption>& options,
                               const std::vector<CommandPrompt>& prompts, const bool& quiet,
                               std::istream& in, std::ostream& out, std::ostream& err) {
  const bool prompted = args.size() <= 1;
  const CommandLineAction action =
      prompted ? CommandLineAction::Run : WalkOptions(args, options, err);
  // Returns before the banner, so that the version is the only thing written to out, whatever
  // quiet says.
  if (action == CommandLineAction::Version) {
    WriteVersion(out, program.name, program.version);
    return action;
  }
  if (!quiet) WriteBanner(out, program.name, program.version);
  if (prompted) AskPrompts(prompts, in, out, err);
  // After a mistake the usage is not written: the messages on err stand alone.
  if (action == CommandLineAction::Usage || action == CommandLineAction::Help)
    WriteUsage(out, *program.usage, program.listing);
  return action;
}

void AskPrompts(const std::vector<CommandPrompt>& prompts, std::istream& in, std::ostream& out,
                std::ostream& err) {
  for (const CommandPrompt& prompt : prompts)
    AskPrompt(prompt, in, out, err);
}

// Only these single letters are a yes; "oui" or "yes" in full counts as a no.
bool IsYesAnswer(const std::string& answer) {
  return answer == "O" || answer == "o" || answer == "y" || answer == "Y";
}

// Only warns and changes nothing: the "pris comme non" comes from IsYesAnswer, which is false for
// such an answer. An empty one, meaning no answer, passes in silence.
void WarnUnlessYesNo(const std::string& answer, const std::string& option, std::ostream& err) {
  if (answer.empty() || IsYesNoAnswer(answer)) return;
  err << "Attention : " << option << " " << answer
      << " n'est pas une reponse o/O/y/Y/n/N, pris comme non\n";
}

// Silent when the program was started without arguments, since the settings then come from the
// prompts and not from options.
void ReportMissingOptions(const std::vector<std::string>& args,
                          const std::vector<std::string>& missing, std::ostream& err) {
  if (args.size() <= 1 || missing.empty()) return;
  err << (missing.size() == 1 ? "Option obligatoire absente : "
                              : "Options obligatoires absentes : ");
  for (std::size_t k = 0; k < missing.size(); ++k)
    err << (k > 0 ? ", " : "") << missing[k];
  err << "\n";
}

// Returning false makes AskPrompt put the same question again, after this message.
PromptCheck YesNoPromptCheck() {
  return [](const std::string& answer, std::ostream& err) {
    if (IsYesNoAnswer(answer)) return true;
    err << "Repondez o (oui) ou n (non)\n";
    return false;
  };
}

// Only checks the name: the prompt stores the text as typed, and ApplyProjectionName turns it into
// an index.
PromptCheck ProjectionPromptCheck() {
  return [](const std::string& answer, std::ostream& err) {
    if (ResolveProjectionName(answer) >= 0) return true;
    err << "Projection inconnue : " << answer << ". Noms acceptes : " << AcceptedProjectionNames()
        << "\n";
    return false;
  };
}

// An empty text selects "L93". The index goes into XGeoPref::Projection, shared by the whole
// program, so this must run before anything that depends on the projection; an unknown name leaves
// the setting as it was.
bool ApplyProjectionName(const std::string& text, std::ostream& err) {
  const int32_t index = ResolveProjectionName(text.empty() ? std::string("L93") : text);
  if (index < 0) {
    err << "Projection inconnue : " << text << ". Noms acceptes : " << AcceptedProjectionNames()
        << "\n";
    return false;
  }
  XGeoPref::Projection = index;
  return true;
}

void WriteBanner(std::ostream& out, const std::string& program, const std::string& version) {
  out << program << " version " << version << "\n";
}

void WriteVersion(std::ostream& out, const std::string& program, const std::string& version) {
  // The program's own version is the one its banner and log have always
  // carried (the mover's stays 1.3); the release it belongs to is the
  // library's, which the project gives both.
  out << program << " " << version << " (Tarvo " << XGeoVersion() << "), bibliotheque xgeo "
      << XGeoVersion() << "\n"
      << std::flush;
}

// Each item is written as one line, followed by the projections listed for this program.
void WriteUsage(std::ostream& out, const std::vector<std::string>& items,
                XProjectionProgram program) {
  for (const std::string& item : items)
    out << item << "\n";
  out << "Projections disponibles :\n";
  for (const std::string& line : ProjectionListing(program))
    out << line << "\n";
  out << std::flush;
}
