#include "common/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include "support/CliTestSupport.h"

namespace {

// Two text settings and one number, as a program would hold them.
struct Settings {
  std::string first = "first";
  std::string second;
  double number = 7.0;

  std::vector<CommandOption> Options() {
    return {{"--i", &first}, {"--o", &second}, {"--n", &number}};
  }
  std::vector<CommandPrompt> Prompts() {
    return {{"Premier : ", &first}, {"Second : ", &second}, {"Nombre : ", &number}};
  }
};

struct WalkCase {
  const char* label;
  std::vector<std::string> args;  // without the program name
  bool walked;
  std::string first;
  std::string second;
  double number;
  bool warned;
};

class WalkOptionsTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkOptionsTest, StoresPairsOrAsksForUsage) {
  const WalkCase& c = GetParam();
  std::vector<std::string> args = {"Programme"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  Settings s;
  std::ostringstream err;
  EXPECT_EQ(WalkOptions(args, s.Options(), err), c.walked);
  EXPECT_EQ(s.first, c.first);
  EXPECT_EQ(s.second, c.second);
  EXPECT_EQ(s.number, c.number);
  EXPECT_EQ(!err.str().empty(), c.warned) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Options, WalkOptionsTest,
    ::testing::Values(
        WalkCase{"NoArgument", {}, true, "first", "", 7.0, false},
        WalkCase{"HelpAlone", {"--h"}, false, "first", "", 7.0, false},
        WalkCase{"HelpWithValue", {"--h", "x"}, false, "first", "", 7.0, false},
        WalkCase{"ShortHelpWithValue", {"-h", "x"}, false, "first", "", 7.0, false},
        WalkCase{"OddUserArguments", {"--i", "a.shp", "--o"}, false, "first", "", 7.0, false},
        WalkCase{
            "HelpStopsWalkAtOnce", {"--i", "a", "-h", "x", "--o", "b"}, false, "a", "", 7.0, false},
        WalkCase{"HelpAsValueIsAValue", {"--i", "--h"}, true, "--h", "", 7.0, false},
        WalkCase{"TwoPairs", {"--i", "a.shp", "--o", "b.mif"}, true, "a.shp", "b.mif", 7.0, false},
        WalkCase{"LaterPairWins", {"--i", "a", "--o", "b", "--i", "c"}, true, "c", "b", 7.0, false},
        WalkCase{
            "UnknownSkippedWithValue", {"--x", "--i", "--o", "b"}, true, "first", "b", 7.0, false},
        WalkCase{"NamesAreCaseSensitive", {"--I", "a", "--O", "b"}, true, "first", "", 7.0, false},
        WalkCase{"NamesAreWholeArguments", {"--i ", "a", "-i", "b"}, true, "first", "", 7.0, false},
        WalkCase{"EmptyValueStored", {"--i", ""}, true, "", "", 7.0, false},
        WalkCase{"Number", {"--n", "2.5"}, true, "first", "", 2.5, false},
        WalkCase{"NegativeExponentNumber", {"--n", "-1e-3"}, true, "first", "", -0.001, false},
        WalkCase{"NotANumberGivesZero", {"--n", "abc"}, true, "first", "", 0.0, true},
        WalkCase{"NumberPrefixKept", {"--n", "12abc"}, true, "first", "", 12.0, true},
        WalkCase{"EmptyNumberGivesZero", {"--n", ""}, true, "first", "", 0.0, true}),
    cli_test::LabelName());

TEST(WalkOptionsTest, WarningNamesOptionAndValue) {
  Settings s;
  std::ostringstream err;
  ASSERT_TRUE(WalkOptions({"Programme", "--n", "abc"}, s.Options(), err));
  EXPECT_EQ(err.str(),
            "Attention : la valeur \"abc\" de --n n'est pas un nombre, valeur retenue : 0\n");
}

TEST(AskPromptsTest, ReadsOneWordPerPromptInOrder) {
  Settings s;
  std::istringstream in("  avant.shp\n\tapres.mif   2.5 reste");
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(s.Prompts(), in, out, err);
  EXPECT_EQ(out.str(), "Premier : Second : Nombre : ");
  EXPECT_EQ(s.first, "avant.shp");
  EXPECT_EQ(s.second, "apres.mif");
  EXPECT_EQ(s.number, 2.5);
  EXPECT_EQ(err.str(), "");
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "reste");
}

TEST(AskPromptsTest, EndOfInputKeepsEverySetting) {
  Settings s;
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
  const std::string longest(MAX_PROMPT_ANSWER, 'x');
  std::istringstream in(longest + "y " + longest + " fin");
  std::ostringstream out;
  std::ostringstream err;
  AskPrompts(s.Prompts(), in, out, err);
  EXPECT_EQ(s.first, "first");
  EXPECT_EQ(s.second, longest);
  EXPECT_EQ(s.number, 0.0);
  EXPECT_EQ(err.str(),
            "Attention : reponse trop longue, ignoree\n"
            "Attention : la reponse \"fin\" n'est pas un nombre, valeur retenue : 0\n");
}

TEST(ReadSettingsTest, NoArgumentAsksThePrompts) {
  Settings s;
  std::istringstream in("a b 3");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_TRUE(ReadSettings({"Programme"}, s.Options(), s.Prompts(), in, out, err));
  EXPECT_EQ(out.str(), "Premier : Second : Nombre : ");
  EXPECT_EQ(s.first, "a");
  EXPECT_EQ(s.second, "b");
  EXPECT_EQ(s.number, 3.0);
}

TEST(ReadSettingsTest, ArgumentsNeverAskThePrompts) {
  Settings s;
  std::istringstream in("a b 3");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_TRUE(ReadSettings({"Programme", "--o", "z"}, s.Options(), s.Prompts(), in, out, err));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(s.first, "first");
  EXPECT_EQ(s.second, "z");
  EXPECT_FALSE(ReadSettings({"Programme", "--o"}, s.Options(), s.Prompts(), in, out, err));
  EXPECT_EQ(out.str(), "");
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
  ASSERT_EQ(lines.size(), 3u + 43u);
  EXPECT_EQ(lines[0], "Programme ");
  EXPECT_EQ(lines[1], "\t--i fichier ");
  EXPECT_EQ(lines[2], "Projections disponibles :");
  const std::vector<std::string> listing = ProjectionListing(XProjectionProgram::Pairing);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), listing);
  EXPECT_EQ(out.str().back(), '\n');
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

TEST(WriteUsageTest, MoverVariantShowsUnaccentedNoumea) {
  std::ostringstream mover;
  WriteUsage(mover, {}, XProjectionProgram::Mover);
  EXPECT_NE(mover.str().find("\n\tNEA74 Noumea : NEA74Noumea\n"), std::string::npos);
  std::ostringstream pairing;
  WriteUsage(pairing, {}, XProjectionProgram::Pairing);
  EXPECT_NE(pairing.str().find("\n\tNEA74 Noum\xE9"
                               "a : NEA74Noumea\n"),
            std::string::npos);
}

}  // namespace
