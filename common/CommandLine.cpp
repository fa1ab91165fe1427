/*
 * Fills a console program's settings from its arguments or, when there are none, from prompts.
 * Both routes end in a store step that writes through the pointer held by the setting's target,
 * either the text as it is or a converted number. Prompt answers come through ReadWord, which
 * works on the stream buffer and sets the stream state itself, so one prompt's leftovers decide
 * what the next one sees. The yes/no and projection helpers judge texts, and ApplyProjectionName
 * alone changes the global projection.
 */
#include "common/CommandLine.h"

#include <cstdlib>
#include <locale>
#include <sstream>

#include "xgeo/projections/XGeoPref.h"

namespace {

// atof (strtod without its end pointer), telling whether the whole text was
// the number.
double ConvertOptionNumber(const std::string& text, bool* whole) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // "12xyz" gives 12 with end on the x, so whole is false. An empty text gives 0 with end equal to
  // both begin and begin + size, hence the separate end != begin test.
  const double value = std::strtod(begin, &end);
  *whole = end != begin && end == begin + text.size();
  return value;
}

// The stream's own conversion rules (0 when nothing converts), telling
// whether the whole word was the number.
double ConvertAnswerNumber(const std::string& word, bool* whole) {
  std::istringstream stream(word);
  // Keeps the point as decimal separator whatever the global locale is.
  stream.imbue(std::locale::classic());
  double value = 0.0;
  // Extraction sets eof only if it reached the end of the word: "2.5" does, while "2.5m" stops at
  // the m and keeps 2.5 with whole false.
  stream >> value;
  *whole = !stream.fail() && stream.eof();
  return value;
}

void WarnNotNumber(std::ostream& err, const std::string& what, double kept) {
  err << "Attention : " << what << " n'est pas un nombre, valeur retenue : " << kept << "\n";
}

// The first match wins. The pointer leads into options and is valid only as long as that vector is
// unchanged; null means an unknown name.
const CommandOption* FindOption(const std::vector<CommandOption>& options,
                                const std::string& name) {
  for (const CommandOption& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

void StoreOption(const CommandOption& option, const std::string& value, std::ostream& err) {
  if (std::string* const* text = std::get_if<std::string*>(&option.target)) {
    **text = value;
    return;
  }
  bool whole = false;
  // The number is stored even when only part of the text converted, or 0 when none did; the
  // warning shows what was kept.
  const double number = ConvertOptionNumber(value, &whole);
  *std::get<double*>(option.target) = number;
  if (!whole) WarnNotNumber(err, "la valeur \"" + value + "\" de " + option.name, number);
}

enum class WordRead { None, EmptyLine, Word, TooLong };

using Traits = std::char_traits<char>;

// Skips blanks up to the end of the line (kept) or the next word; returns
// the character reached.
Traits::int_type SkipBlanks(std::istream& in, const std::ctype<char>& ctype) {
  std::streambuf* buffer = in.rdbuf();
  // sgetc looks at a character without consuming it and snextc moves on before looking, so the
  // character returned is still in the buffer for the caller.
  Traits::int_type c = buffer->sgetc();
  while (!Traits::eq_int_type(c, Traits::eof())) {
    const char ch = Traits::to_char_type(c);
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
  // Once the end of input has been met, each later call returns here, so the remaining prompts are
  // shown but keep their defaults.
  if (!in.good() || in.rdbuf() == nullptr) return WordRead::None;
  const std::ctype<char>& ctype = std::use_facet<std::ctype<char>>(in.getloc());
  std::streambuf* buffer = in.rdbuf();
  Traits::int_type c = SkipBlanks(in, ctype);
  if (Traits::eq_int_type(c, Traits::eof())) {
    // Reading the buffer directly leaves the stream's flags alone, so they are set here as
    // operator>> would when it finds no word.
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
    if (word->size() < MAX_PROMPT_ANSWER) {
      word->push_back(ch);
    } else {
      // The loop goes on to the end of the word, otherwise its tail would answer the next prompt.
      too_long = true;
    }
    c = buffer->snextc();
  }
  // After "a b" and Enter, the first call returns "a" and stops at b, which answers the next
  // prompt; after "a" and Enter, the end of line is consumed too, or the next prompt would see an
  // empty answer.
  c = SkipBlanks(in, ctype);
  if (Traits::eq_int_type(c, Traits::eof())) {
    // No failbit here, since a word was read; the next call finds the stream no longer good and
    // returns None.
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

void StoreAnswer(const CommandPrompt& prompt, const std::string& word, std::ostream& err) {
  if (std::string* const* text = std::get_if<std::string*>(&prompt.target)) {
    **text = word;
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
  for (;;) {
    out << prompt.text << std::flush;
    switch (ReadWord(in, &word)) {
      case WordRead::Word:
        // continue restarts the enclosing for loop, so the prompt is shown again. A refused last
        // word cannot loop forever, because the next read returns None.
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

bool ReadSettings(const std::vector<std::string>& args, const std::vector<CommandOption>& options,
                  const std::vector<CommandPrompt>& prompts, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  if (args.size() <= 1) {
    AskPrompts(prompts, in, out, err);
    return true;
  }
  return WalkOptions(args, options, err);
}

bool WalkOptions(const std::vector<std::string>& args, const std::vector<CommandOption>& options,
                 std::ostream& err) {
  // The program name plus whole pairs makes an odd count: "prog -a 1" is 3, while "prog -a 1 -b"
  // is 4 and is refused before anything is stored.
  if (args.size() > 1 && args.size() % 2 == 0) return false;
  for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& name = args[i];
    // Only name positions are tested, so "-h" as a value is stored like any other. Pairs standing
    // before a help option have already been stored when this returns.
    if (name == "-h" || name == "--h") return false;
    if (const CommandOption* option = FindOption(options, name))
      StoreOption(*option, args[i + 1], err);
  }
  return true;
}

void AskPrompts(const std::vector<CommandPrompt>& prompts, std::istream& in, std::ostream& out,
                std::ostream& err) {
  for (const CommandPrompt& prompt : prompts)
    AskPrompt(prompt, in, out, err);
}

bool IsYesAnswer(const std::string& answer) {
  return answer == "O" || answer == "o" || answer == "y" || answer == "Y";
}

void WarnUnlessYesNo(const std::string& answer, const std::string& option, std::ostream& err) {
  if (answer.empty() || IsYesNoAnswer(answer)) return;
  err << "Attention : " << option << " " << answer
      << " n'est pas une reponse o/O/y/Y/n/N, pris comme non\n";
}

PromptCheck YesNoPromptCheck() {
  return [](const std::string& answer, std::ostream& err) {
    if (IsYesNoAnswer(answer)) return true;
    err << "Repondez o (oui) ou n (non)\n";
    return false;
  };
}

PromptCheck ProjectionPromptCheck() {
  return [](const std::string& answer, std::ostream& err) {
    // This only tests the name; the answer is stored as text, and the projection changes when
    // ApplyProjectionName is called.
    if (ResolveProjectionName(answer) >= 0) return true;
    err << "Projection inconnue : " << answer << ". Noms acceptes : " << AcceptedProjectionNames()
        << "\n";
    return false;
  };
}

bool ApplyProjectionName(const std::string& text, std::ostream& err) {
  const int32_t index = ResolveProjectionName(text.empty() ? std::string("L93") : text);
  if (index < 0) {
    err << "Projection inconnue : " << text << ". Noms acceptes : " << AcceptedProjectionNames()
        << "\n";
    return false;
  }
  // Reached only with a valid index, so an unknown name leaves the projection in force as it was.
  XGeoPref::Projection = index;
  return true;
}

void WriteBanner(std::ostream& out, const std::string& program, const std::string& version) {
  out << program << " version " << version << "\n";
}

void WriteUsage(std::ostream& out, const std::vector<std::string>& items,
                XProjectionProgram program) {
  for (const std::string& item : items)
    out << item << "\n";
  out << "Projections disponibles :\n";
  for (const std::string& line : ProjectionListing(program))
    out << line << "\n";
  out << std::flush;
}
