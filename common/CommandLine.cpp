#include "common/CommandLine.h"

#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

// atof (strtod without its end pointer), telling whether the whole text was
// the number.
double ConvertOptionNumber(const std::string& text, bool* whole) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  *whole = end != begin && end == begin + text.size();
  return value;
}

// The stream's own conversion rules (0 when nothing converts), telling
// whether the whole word was the number.
double ConvertAnswerNumber(const std::string& word, bool* whole) {
  std::istringstream stream(word);
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;
  *whole = !stream.fail() && stream.eof();
  return value;
}

void WarnNotNumber(std::ostream& err, const std::string& what, double kept) {
  err << "Attention : " << what << " n'est pas un nombre, valeur retenue : " << kept << "\n";
}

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
  const double number = ConvertOptionNumber(value, &whole);
  *std::get<double*>(option.target) = number;
  if (!whole) WarnNotNumber(err, "la valeur \"" + value + "\" de " + option.name, number);
}

enum class WordRead { None, Word, TooLong };

// One whitespace-delimited word, as operator>> reads it, but never more than
// MAX_PROMPT_ANSWER bytes kept: a longer word is consumed and dropped.
WordRead ReadWord(std::istream& in, std::string* word) {
  word->clear();
  const std::istream::sentry sentry(in);  // skips leading white space
  if (!sentry) return WordRead::None;
  const std::ctype<char>& ctype = std::use_facet<std::ctype<char>>(in.getloc());
  std::streambuf* buffer = in.rdbuf();
  bool too_long = false;
  using Traits = std::char_traits<char>;
  Traits::int_type c = buffer->sgetc();
  while (!Traits::eq_int_type(c, Traits::eof())) {
    const char ch = Traits::to_char_type(c);
    if (ctype.is(std::ctype_base::space, ch)) break;
    if (word->size() < MAX_PROMPT_ANSWER) {
      word->push_back(ch);
    } else {
      too_long = true;
    }
    c = buffer->snextc();
  }
  if (Traits::eq_int_type(c, Traits::eof())) in.setstate(std::ios::eofbit);
  if (!too_long) return WordRead::Word;
  word->clear();
  return WordRead::TooLong;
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
  if (args.size() > 1 && args.size() % 2 == 0) return false;
  for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& name = args[i];
    if (name == "-h" || name == "--h") return false;
    if (const CommandOption* option = FindOption(options, name))
      StoreOption(*option, args[i + 1], err);
  }
  return true;
}

void AskPrompts(const std::vector<CommandPrompt>& prompts, std::istream& in, std::ostream& out,
                std::ostream& err) {
  std::string word;
  for (const CommandPrompt& prompt : prompts) {
    out << prompt.text << std::flush;
    switch (ReadWord(in, &word)) {
      case WordRead::Word:
        StoreAnswer(prompt, word, err);
        break;
      case WordRead::TooLong:
        err << "Attention : reponse trop longue, ignoree\n";
        break;
      case WordRead::None:
        break;
    }
  }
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
