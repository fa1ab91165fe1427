// SPDX-License-Identifier: MIT
#include "common/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include "support/CliTestSupport.h"
#include "xgeo/projections/XGeoPref.h"

namespace {

// Two text settings, one number and a flag, as a program would hold them.
struct Settings {
  // Starting values that the tests look for afterwards: "first" and 7 still in place mean that
  // nothing was stored.
  std::string first = "first";
  std::string second;
  double number = 7.0;
  bool quiet = false;

  // The table points into this object, so the Settings must outlive it and stay where it is. The
  // type of the pointer decides how a value is read: text, number, or a flag that takes none. The
  // last item of the --quiet row is its alias.
  std::vector<CommandOption> Options() {
    return {{"--i", &first}, {"--o", &second}, {"--n", &number}, {"--quiet", &quiet, "-q"}};
  }
  // Same fields as the options, so an answer typed at a prompt lands where the option's value
  // would.
  std::vector<CommandPrompt> Prompts() {
    return {{"Premier : ", &first}, {"Second : ", &second}, {"Nombre : ", &number}};
  }
};

using Action = CommandLineAction;

// The expected settings matter in the error rows too: what was stored before or after a mistake
// stays stored.
struct WalkCase {
  const char* label;
  std::vector<std::string> args;  // without the program name
  Action action;
  std::string first;
  std::string second;
  double number;
  bool quiet;
  std::string err;  // every line said
};

class WalkOptionsTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkOptionsTest, StoresOptionsOrStops) {
  const WalkCase& c = GetParam();
  // The walk expects the program name in first place, as in argv, and does not read it as an
  // option.
  std::vector<std::string> args = {"Programme"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  Settings s;
  std::ostringstream err;
  EXPECT_EQ(WalkOptions(args, s.Options(), err), c.action);
  EXPECT_EQ(s.first, c.first);
  EXPECT_EQ(s.second, c.second);
  EXPECT_EQ(s.number, c.number);
  EXPECT_EQ(s.quiet, c.quiet);
  EXPECT_EQ(err.str(), c.err);
}

// A mistake does not end the walk: each one adds its line and later options are still stored,
// whereas help, usage and version stop it. An unknown option takes the next argument with it
// unless that looks like an option: "--x 3 --o b" gives one message and stores b. A leading dash
// does not rule out a number, so -1e-3 is a value. The equal form splits at the first sign:
// "--i=a=b.shp" stores "a=b.shp".
INSTANTIATE_TEST_SUITE_P(
    Options, WalkOptionsTest,
    ::testing::Values(
        WalkCase{"NoArgument", {}, Action::Run, "first", "", 7.0, false, ""},
        // "--h" keeps the usage of earlier versions, an exit status of -1.
        WalkCase{"UsageAlone", {"--h"}, Action::Usage, "first", "", 7.0, false, ""},
        WalkCase{"UsageWithValue", {"--h", "x"}, Action::Usage, "first", "", 7.0, false, ""},
        WalkCase{"ShortHelpWithValue", {"-h", "x"}, Action::Help, "first", "", 7.0, false, ""},
        WalkCase{"Help", {"--help"}, Action::Help, "first", "", 7.0, false, ""},
        WalkCase{"Version", {"--version"}, Action::Version, "first", "", 7.0, false, ""},
        WalkCase{"HelpStopsWalkAtOnce",
                 {"--i", "a", "-h", "x", "--o", "b"},
                 Action::Help,
                 "a",
                 "",
                 7.0,
                 false,
                 ""},
        WalkCase{"HelpAfterAMistakeIsTheMistake",
                 {"--szie", "1", "--help"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Option inconnue : --szie\n"},
        WalkCase{"TwoPairs",
                 {"--i", "a.shp", "--o", "b.mif"},
                 Action::Run,
                 "a.shp",
                 "b.mif",
                 7.0,
                 false,
                 ""},
        WalkCase{"LaterPairWins",
                 {"--i", "a", "--o", "b", "--i", "c"},
                 Action::Run,
                 "c",
                 "b",
                 7.0,
                 false,
                 ""},
        WalkCase{"EqualForm",
                 {"--i=a=b.shp", "--n=2.5", "--o="},
                 Action::Run,
                 "a=b.shp",
                 "",
                 2.5,
                 false,
                 ""},
        WalkCase{"FlagAndAlias", {"-q", "--i", "a"}, Action::Run, "a", "", 7.0, true, ""},
        WalkCase{"FlagTakesNoValue",
                 {"--quiet=o"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "L'option --quiet ne prend pas de valeur : --quiet=o\n"},
        WalkCase{"FlagBeforeAValueIsAnUnexpectedArgument",
                 {"--quiet", "o"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 true,
                 "Argument inattendu : \"o\" (les options s'ecrivent --nom valeur)\n"},
        WalkCase{"MissingValueAtTheEnd",
                 {"--i", "a.shp", "--o"},
                 Action::Error,
                 "a.shp",
                 "",
                 7.0,
                 false,
                 "Valeur manquante pour --o\n"},
        WalkCase{"OptionInPlaceOfAValue",
                 {"--i", "--o", "b"},
                 Action::Error,
                 "first",
                 "b",
                 7.0,
                 false,
                 "Valeur manquante pour --i\n"},
        WalkCase{"UsageInPlaceOfAValue",
                 {"--i", "--h"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Valeur manquante pour --i\n"},
        WalkCase{"UnknownSkippedWithItsValueAndTheWalkGoesOn",
                 {"--x", "3", "--o", "b"},
                 Action::Error,
                 "first",
                 "b",
                 7.0,
                 false,
                 "Option inconnue : --x\n"},
        WalkCase{"UnknownFollowedByAnOption",
                 {"--x", "--o", "b"},
                 Action::Error,
                 "first",
                 "b",
                 7.0,
                 false,
                 "Option inconnue : --x\n"},
        WalkCase{"NearMissNamesTheOptionMeant",
                 {"--quite", "--nn", "1", "--I", "a", "-o", "b", "--verison"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Option inconnue : --quite (voulez-vous dire --quiet ?)\n"
                 "Option inconnue : --nn\n"
                 "Option inconnue : --I (voulez-vous dire --i ?)\n"
                 "Option inconnue : -o (voulez-vous dire --o ?)\n"
                 "Option inconnue : --verison (voulez-vous dire --version ?)\n"},
        WalkCase{"NamesAreWholeArguments",
                 {"--i ", "a"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Option inconnue : --i \n"},
        WalkCase{"ArgumentThatIsNoOption",
                 {"a.shp", "--o", "b"},
                 Action::Error,
                 "first",
                 "b",
                 7.0,
                 false,
                 "Argument inattendu : \"a.shp\" (les options s'ecrivent --nom valeur)\n"},
        WalkCase{"EmptyValueStored", {"--i", ""}, Action::Run, "", "", 7.0, false, ""},
        WalkCase{"Number", {"--n", "2.5"}, Action::Run, "first", "", 2.5, false, ""},
        WalkCase{"NegativeNumberIsAValue",
                 {"--n", "-1e-3"},
                 Action::Run,
                 "first",
                 "",
                 -0.001,
                 false,
                 ""},
        WalkCase{"NotANumber",
                 {"--n", "abc"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Valeur incorrecte pour --n : \"abc\" n'est pas un nombre\n"},
        WalkCase{"NumberWithTrailingText",
                 {"--n", "12abc"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Valeur incorrecte pour --n : \"12abc\" n'est pas un nombre\n"},
        WalkCase{"EmptyNumber",
                 {"--n="},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Valeur incorrecte pour --n : \"\" n'est pas un nombre\n"},
        WalkCase{"NonFiniteNumber",
                 {"--n", "nan", "--n", "1e999"},
                 Action::Error,
                 "first",
                 "",
                 7.0,
                 false,
                 "Valeur incorrecte pour --n : \"nan\" n'est pas un nombre\n"
                 "Valeur incorrecte pour --n : \"1e999\" n'est pas un nombre\n"}),
    cli_test::LabelName());

// Help and version count as success because the user asked for them; the older usage option keeps
// its failing status. A POSIX shell sees -1 as 255, since it gets the low eight bits.
TEST(ExitStatusTest, HelpAndVersionSucceedEverythingElseFails) {
  EXPECT_EQ(ExitStatusOf(Action::Help), 0);
  EXPECT_EQ(ExitStatusOf(Action::Version), 0);
  EXPECT_EQ(ExitStatusOf(Action::Usage), -1);
  EXPECT_EQ(ExitStatusOf(Action::Error), -1);
}

// A swap of neighbouring letters has to count as one edit: "--szie" is accepted for the
// four-letter "--size", while "--pr", two letters short of the equally long "--proj", is refused.
// The seven-letter "--threads" allows two, here a swap and a missing letter.
TEST(NearestOptionNameTest, EditsAllowedGrowWithTheName) {
  Settings s;
  // Just the names matter here, so the targets are arbitrary and two rows share one.
  const std::vector<CommandOption> options = {
      {"--size", &s.number}, {"--threads", &s.first}, {"--proj", &s.second}, {"--i", &s.first}};
  EXPECT_EQ(NearestOptionName("--szie", options), "--size");       // two letters swapped
  EXPECT_EQ(NearestOptionName("--thread", options), "--threads");  // one letter short
  EXPECT_EQ(NearestOptionName("--trheds", options), "--threads");  // two edits, long name
  EXPECT_EQ(NearestOptionName("--prj", options), "--proj");
  EXPECT_EQ(NearestOptionName("--pr", options), "");  // two edits, short name
  // One substitution would turn this into "--i", but with a single letter any name would then
  // match any other.
  EXPECT_EQ(NearestOptionName("--x", options), "");   // one letter: only case or dashes
  // Case and the number of dashes are set aside before comparing, so this is an exact match for
  // "--i".
  EXPECT_EQ(NearestOptionName("-I", options), "--i");
  EXPECT_EQ(NearestOptionName("--SIZE", options), "--size");
  EXPECT_EQ(NearestOptionName("--", options), "");
}

// The comparison covers order as well as content. The built-in names close the list although no
// row of the table holds them; the walk likewise suggests "--version" for "--verison".
TEST(KnownOptionNamesTest, TableNamesAliasesThenBuiltIns) {
  Settings s;
  EXPECT_EQ(KnownOptionNames(s.Options()),
            (std::vector<std::string>{"--i", "--o", "--n", "--quiet", "-q", "--h", "-h", "--help",
                                      "--version"}));
}

TEST(AskPromptsTest, ReadsOneWordPerPromptInOrder) {
  Settings s;
  // Blanks before a word are skipped, and a space, a tab or a line end may separate two answers.
  std::istringstream in("  avant.shp\n\tapres.mif   2.5 reste");
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(s.Prompts(), in, out, err);
  // Each prompt is written even when its answer is already waiting in the input, and none adds a
  // line break.
  EXPECT_EQ(out.str(), "Premier : Second : Nombre : ");
  EXPECT_EQ(s.first, "avant.shp");
  EXPECT_EQ(s.second, "apres.mif");
  EXPECT_EQ(s.number, 2.5);
  EXPECT_EQ(err.str(), "");
  // Reading stops right after the third answer. Had AskPrompts taken whole lines, this last word
  // would be lost to whoever reads the stream next.
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "reste");
}

TEST(AskPromptsTest, EndOfInputKeepsEverySetting) {
  Settings s;
  // The first prompt meets a blank line, the second a space and then the end, the third nothing at
  // all. None of these is an answer, so the three defaults stay and no warning is given.
  std::istringstream in("   \n ");
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(s.Prompts(), in, out, err);
  EXPECT_EQ(out.str(), "Premier : Second : Nombre : ");
  EXPECT_EQ(s.first, "first");
  EXPECT_EQ(s.second, "");
  EXPECT_EQ(s.number, 7.0);
  EXPECT_EQ(err.str(), "");
}

// A word that is no number replaces the default with 0, as a failed stream extraction does, so the
// earlier 7 is lost. The warning names the value retained, because the run goes on with it.
TEST(AskPromptsTest, NonNumericAnswerFollowsStreamConversion) {
  Settings s;
  std::vector<CommandPrompt> prompts = {{"A : ", &s.number}, {"B : ", &s.first}};
  std::istringstream in("abc suite");
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(prompts, in, out, err);
  EXPECT_EQ(s.number, 0.0);
  // The next prompt still gets its own word.
  EXPECT_EQ(s.first, "suite");
  EXPECT_EQ(err.str(), "Attention : la reponse \"abc\" n'est pas un nombre, valeur retenue : 0\n");
}

TEST(AskPromptsTest, OverlongAnswerIsDroppedWithoutBlockingTheNext) {
  Settings s;
  // Tests the limit from both sides: the first word is one character too long and is dropped, the
  // second has exactly the longest accepted length and is kept.
  const std::string longest(MAX_PROMPT_ANSWER, 'x');
  std::istringstream in(longest + "y " + longest + " fin");
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(s.Prompts(), in, out, err);
  EXPECT_EQ(s.first, "first");
  // The overlong word must be discarded to its end; a leftover "y" would otherwise be taken as
  // this answer.
  EXPECT_EQ(s.second, longest);
  // "fin" reaches the number prompt, which shows that the prompts are still in step after the
  // dropped word.
  EXPECT_EQ(s.number, 0.0);
  EXPECT_EQ(err.str(),
            "Attention : reponse trop longue, ignoree\n"
            "Attention : la reponse \"fin\" n'est pas un nombre, valeur retenue : 0\n");
}

// Input text and the three settings expected after it; a field equal to its starting value means
// that the prompt was left at its default.
struct PromptCase {
  const char* label;
  const char* input;
  std::string first;
  std::string second;
  double number;
};

class PromptLineTest : public ::testing::TestWithParam<PromptCase> {};

// Enter on an empty line takes the default shown; the end of the line after
// an answer belongs to it, whatever the line ends with.
TEST_P(PromptLineTest, EmptyLineKeepsTheDefault) {
  const PromptCase& c = GetParam();
  Settings s;
  std::istringstream in(c.input);
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(s.Prompts(), in, out, err);
  EXPECT_EQ(out.str(), "Premier : Second : Nombre : ");
  EXPECT_EQ(s.first, c.first);
  EXPECT_EQ(s.second, c.second);
  EXPECT_EQ(s.number, c.number);
  EXPECT_EQ(err.str(), "");
}

// In the CrLf row "a" takes its own \r\n, the blank line is the empty second answer and 6 goes to
// the third. If the line end after "a" were left in the stream, the second prompt would read it as
// empty, the third would take the blank line, and 6 would never be read. A line of spaces and tabs
// counts as empty, and the last answer needs no line end.
INSTANTIATE_TEST_SUITE_P(
    Prompts, PromptLineTest,
    ::testing::Values(PromptCase{"AllEmpty", "\n\n\n", "first", "", 7.0},
                      PromptCase{"EmptyBetween", "a\n\n4\n", "a", "", 4.0},
                      PromptCase{"EmptyFirst", "\nb\n5", "first", "b", 5.0},
                      PromptCase{"BlanksAreEmpty", " \t \nb \n 5 \n", "first", "b", 5.0},
                      PromptCase{"CrLf", "a\r\n\r\n6\r\n", "a", "", 6.0},
                      PromptCase{"WordsOnOneLine", "a b 8\n", "a", "b", 8.0},
                      PromptCase{"TwoWordsThenEmpty", "a b\n\n", "a", "b", 7.0}),
    cli_test::LabelName());

// The two settings are compared as one text joined by a bar: "n|cc46" means that the first holds n
// and the second cc46.
struct CheckedPromptCase {
  const char* label;
  const char* input;
  std::string answer;    // what the setting holds at the end
  std::string out;       // prompts written
  std::string err_part;  // "" when nothing is said
};

class CheckedPromptTest : public ::testing::TestWithParam<CheckedPromptCase> {};

TEST_P(CheckedPromptTest, RefusedAnswersAreAskedAgain) {
  const CheckedPromptCase& c = GetParam();
  // Not a valid yes or no answer itself, so finding it at the end proves that a refused answer was
  // not stored and that the default is not checked.
  std::string polygons = "defaut";
  std::string projection;
  const std::vector<CommandPrompt> prompts = {{"W : ", &polygons, YesNoPromptCheck()},
                                              {"P : ", &projection, ProjectionPromptCheck()}};
  std::istringstream in(c.input);
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(prompts, in, out, err);
  EXPECT_EQ(polygons + "|" + projection, c.answer);
  EXPECT_EQ(out.str(), c.out);
  // Silence needs its own test: searching for an empty text succeeds in any string, so the other
  // branch would let an unexpected message through.
  if (c.err_part.empty()) {
    EXPECT_EQ(err.str(), "");
  } else {
    EXPECT_NE(err.str().find(c.err_part), std::string::npos) << err.str();
  }
}

// A refusal repeats the same prompt, hence "W : W : ". An empty line or the end of input then
// keeps the default and moves on, so a refused last word such as "non" cannot cause endless
// asking. Accepted projections are kept as typed: cc46 and EPSG:2154 are not rewritten to a
// catalogue name.
INSTANTIATE_TEST_SUITE_P(
    Prompts, CheckedPromptTest,
    ::testing::Values(
        CheckedPromptCase{"Accepted", "o\nL93\n", "o|L93", "W : P : ", ""},
        CheckedPromptCase{"OuiAskedAgain", "oui\nn\ncc46\n", "n|cc46",
                          "W : W : P : ", "Repondez o (oui) ou n (non)\n"},
        CheckedPromptCase{"EmptyAfterRefusalKeepsDefault", "yes\n\n\n", "defaut|",
                          "W : W : P : ", "Repondez o"},
        CheckedPromptCase{"EndOfInputAfterRefusal", "non", "defaut|", "W : W : P : ", "Repondez o"},
        CheckedPromptCase{"UnknownProjectionAskedAgain", "Y\nl9\nEPSG:2154\n", "Y|EPSG:2154",
                          "W : P : P : ", "Projection inconnue : l9. Noms acceptes : RGF93"}),
    cli_test::LabelName());

struct ProjectionNameCase {
  const char* label;
  const char* text;
  bool accepted;
  int32_t index;  // in force afterwards
};

// The projection in force is a global of the library, so each case starts from a known index and
// resets it for the tests that follow in the same process.
class ApplyProjectionNameTest : public ::testing::TestWithParam<ProjectionNameCase> {
 protected:
  // None of the accepted rows expects 5, so finding it afterwards means that the selection was not
  // touched.
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }
};

TEST_P(ApplyProjectionNameTest, SelectsOrRefusesWithTheAcceptedNames) {
  const ProjectionNameCase& c = GetParam();
  std::ostringstream err;
  EXPECT_EQ(ApplyProjectionName(c.text, err), c.accepted);
  EXPECT_EQ(XGeoPref::Projection, c.index);
  if (c.accepted) {
    EXPECT_EQ(err.str(), "");
  } else {
    // rfind with position 0 can match just at the start, so this checks that the message begins
    // with the refused name as it was typed.
    EXPECT_EQ(err.str().rfind(std::string("Projection inconnue : ") + c.text, 0), 0u);
    EXPECT_NE(err.str().find("L93 (EPSG:2154), CC42 (EPSG:3942)"), std::string::npos);
  }
}

// A name must match whole: "Lambert93" is accepted, "Lambert" is not. A well-formed code that the
// catalogue lacks, such as EPSG:4327, is refused as well and leaves index 5 in force.
INSTANTIATE_TEST_SUITE_P(
    Projections, ApplyProjectionNameTest,
    ::testing::Values(ProjectionNameCase{"EmptyIsL93", "", true, 6},
                      ProjectionNameCase{"LowerCase", "l93", true, 6},
                      ProjectionNameCase{"Code", "2154", true, 6},
                      ProjectionNameCase{"PrefixedCode", "EPSG:3946", true, 11},
                      ProjectionNameCase{"LongName", "Lambert93", true, 6},
                      ProjectionNameCase{"Unknown", "Lambert", false, 5},
                      ProjectionNameCase{"UnknownCode", "EPSG:4327", false, 5}),
    cli_test::LabelName());

// Whole words such as "oui" or "yes" count as no, which could surprise a user; WarnUnlessYesNo
// exists beside the test to say so for a value given as an option.
TEST(YesNoAnswerTest, OnlyOneLetterAnswersAreYesOrNo) {
  for (const char* yes : {"o", "O", "y", "Y"})
    EXPECT_TRUE(IsYesAnswer(yes)) << yes;
  for (const char* no : {"n", "N", "", "oui", "yes", "0", "1"})
    EXPECT_FALSE(IsYesAnswer(no)) << no;
  std::ostringstream err;
  // These pass without a word, the empty answer included; the same stream is then used for "Oui",
  // so the final comparison also proves that one warning was written and nothing before it.
  for (const char* quiet : {"o", "n", "N", "Y", ""})
    WarnUnlessYesNo(quiet, "--w", err);
  EXPECT_EQ(err.str(), "");
  WarnUnlessYesNo("Oui", "--w", err);
  EXPECT_EQ(err.str(), "Attention : --w Oui n'est pas une reponse o/O/y/Y/n/N, pris comme non\n");
}

TEST(ReadSettingsTest, NoArgumentAsksThePrompts) {
  Settings s;
  std::istringstream in("a b 3");
  std::ostringstream out;
  std::ostringstream err;
  // A list holding the program name alone is what makes ReadSettings ask; the answers go through
  // the same word reading as AskPrompts.
  EXPECT_EQ(ReadSettings({"Programme"}, s.Options(), s.Prompts(), in, out, err), Action::Run);
  EXPECT_EQ(out.str(), "Premier : Second : Nombre : ");
  EXPECT_EQ(s.first, "a");
  EXPECT_EQ(s.second, "b");
  EXPECT_EQ(s.number, 3.0);
}

// One argument is enough to rule out the prompts, even when most settings were not given: the
// waiting "a b 3" is left unread and the first setting keeps its default.
TEST(ReadSettingsTest, ArgumentsNeverAskThePrompts) {
  Settings s;
  std::istringstream in("a b 3");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(ReadSettings({"Programme", "--o", "z"}, s.Options(), s.Prompts(), in, out, err),
            Action::Run);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(s.first, "first");
  EXPECT_EQ(s.second, "z");
  // A faulty command line does not fall back to the prompts either: it ends in an error with
  // nothing written to the output.
  EXPECT_EQ(ReadSettings({"Programme", "--o"}, s.Options(), s.Prompts(), in, out, err),
            Action::Error);
  EXPECT_EQ(out.str(), "");
}

// The mover's own version (1.3, as its banner and log) is not the release's:
// the release is said beside it, so that a user of a 1.6 package sees 1.6.
TEST(WriteVersionTest, ProgramReleaseAndLibraryVersions) {
  std::ostringstream out;
  WriteVersion(out, "TarvoMover", "1.3");
  // The release macro is joined to the neighbouring literals by the compiler, so it has to be a
  // quoted string. The 1.3 passed in appears just after the program name, while the release stands
  // for both the package and the library.
  EXPECT_EQ(out.str(), "TarvoMover 1.3 (Tarvo " TARVO_PROJECT_VERSION
                       "), bibliotheque xgeo " TARVO_PROJECT_VERSION "\n");
}

// What StartProgram prints for each way a command line ends.
struct StartCase {
  // The letters of the expected output are given in the order in which the parts must appear, so
  // "BU" is the banner followed by the usage.
  const char* label;
  std::vector<std::string> args;  // without the program name
  Action action;
  std::string out;  // "B" the banner, "U" the usage, "V" the version
};

class StartProgramTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartProgramTest, PrintsWhatTheActionAsks) {
  const StartCase& c = GetParam();
  Settings s;
  // The program text holds a pointer to this list, so the list must live until StartProgram has
  // returned.
  const std::vector<std::string> usage = {"Programme ", "\t--i fichier "};
  const ProgramText program{"Programme", "2.0", &usage, XProjectionProgram::Pairing};
  std::vector<std::string> args = {"Programme"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::istringstream in("a b 3");
  std::ostringstream out;
  std::ostringstream err;
  // The quiet setting is still false when the call is made and becomes true during the walk; the
  // Quiet row passes because StartProgram looks at the setting itself after the options are
  // stored, not at an earlier copy.
  EXPECT_EQ(StartProgram(program, args, s.Options(), s.Prompts(), s.quiet, in, out, err), c.action);
  std::ostringstream expected;
  // The expected text comes from the same writers, which have tests of their own; what is checked
  // here is which parts are printed and in what order.
  for (const char part : c.out) {
    if (part == 'B') WriteBanner(expected, "Programme", "2.0");
    if (part == 'U') WriteUsage(expected, usage, XProjectionProgram::Pairing);
    if (part == 'V') WriteVersion(expected, "Programme", "2.0");
    // P stands for the three prompts, which are written one after another on the same line.
    if (part == 'P') expected << "Premier : Second : Nombre : ";
  }
  EXPECT_EQ(out.str(), expected.str());
}

// Quiet removes the banner but not what was asked for: "-q -h" still prints the usage. The version
// comes without a banner even when quiet is not set, so its output is that line alone. A mistake
// leaves the banner on the output and does not bring up the usage.
INSTANTIATE_TEST_SUITE_P(
    Program, StartProgramTest,
    ::testing::Values(StartCase{"Prompts", {}, Action::Run, "BP"},
                      StartCase{"Options", {"--i", "a"}, Action::Run, "B"},
                      StartCase{"Quiet", {"--i", "a", "-q"}, Action::Run, ""},
                      StartCase{"Usage", {"--h"}, Action::Usage, "BU"},
                      StartCase{"Help", {"--help"}, Action::Help, "BU"},
                      StartCase{"QuietHelp", {"-q", "-h"}, Action::Help, "U"},
                      StartCase{"VersionAlone", {"--i", "a", "--version"}, Action::Version, "V"},
                      StartCase{"Mistake", {"--szie", "1"}, Action::Error, "B"}),
    cli_test::LabelName());

TEST(DiscardStreamTest, DropsEverythingAndStaysGood) {
  // A plain ostream without a buffer would also drop the text, but it would set its bad bit on the
  // first write; code that tests its output stream must not see a failure here.
  DiscardStream quiet;
  quiet << "Traitement" << 42 << std::flush;
  EXPECT_TRUE(quiet.good());
}

TEST(WriteBannerTest, ProgramAndVersionOnOneLine) {
  std::ostringstream out;
  WriteBanner(out, "TarvoMover", "1.3");
  EXPECT_EQ(out.str(), "TarvoMover version 1.3\n");
}

TEST(WriteUsageTest, ItemsThenCatalogueListing) {
  std::ostringstream out;
  WriteUsage(out, {"Programme ", "\t--i fichier "}, XProjectionProgram::Pairing);
  const std::vector<std::string> lines = cli_test::Lines(out.str());
  // Two items, the heading and 43 lines of catalogue: a projection added to or removed from the
  // listing changes this count. It is an ASSERT because the lines below are read by index.
  ASSERT_EQ(lines.size(), 3u + 43u);
  EXPECT_EQ(lines[0], "Programme ");
  EXPECT_EQ(lines[1], "\t--i fichier ");
  EXPECT_EQ(lines[2], "Projections disponibles :");
  const std::vector<std::string> listing = ProjectionListing(XProjectionProgram::Pairing);
  // The usage must repeat the listing line for line, with nothing added between or after its
  // entries.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), listing);
  EXPECT_EQ(out.str().back(), '\n');
  // Line ends are a bare \n in the text itself, unlike the \r\n of the GeoJSON files.
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

// The two programs differ in the accent alone: the mover writes a plain e, the pairing the single
// byte 0xE9, which is not UTF-8. Each name is searched with its tab and line end, so that a longer
// entry cannot match.
TEST(WriteUsageTest, MoverVariantShowsUnaccentedNoumea) {
  std::ostringstream mover;
  WriteUsage(mover, {}, XProjectionProgram::Mover);
  EXPECT_NE(mover.str().find("\n\tNEA74 Noumea : NEA74Noumea\n"), std::string::npos);
  std::ostringstream pairing;
  WriteUsage(pairing, {}, XProjectionProgram::Pairing);
  // The literal is cut after \xE9 because a hexadecimal escape takes every hex digit that follows:
  // the "a" of the name would otherwise become part of it.
  EXPECT_NE(pairing.str().find("\n\tNEA74 Noum\xE9"
                               "a : NEA74Noumea\n"),
            std::string::npos);
}

}  // namespace

TEST(IsYesAnswerTest, OnlyTheOneLetterAnswersAreYes) {
  for (const char* yes : {"o", "O", "y", "Y"})
    EXPECT_TRUE(IsYesAnswer(yes)) << yes;
  // Adds the blanks to the cases seen earlier: the answer is not trimmed, so " o" and "o " are
  // both a no.
  for (const char* no : {"", "n", "N", "oui", "Oui", "yes", " o", "o "})
    EXPECT_FALSE(IsYesAnswer(no)) << no;
}
