// SPDX-License-Identifier: MIT
// The files the programs write for other programs, checked with those
// programs: every summary file (--bilan) of the sample runs and of the
// command-line mistakes against docs/bilan.schema.json with Python's
// jsonschema, the mover's CSV log with GDAL's CSV reader; the reference
// pages of docs/programs/ against the option tables, and the man pages made
// from them through man.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/RunReport.h"
#include "mover/MoverApp.h"
#include "pairing/PairingApp.h"
#include "support/CliTestSupport.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::RunResult;
using xgeo_test::TempDir;

// Calls RunPairing and RunMover through RunProgram with argument lists put together by the sample
// helpers and With, then compares status, console text and written files. A pairing run has to
// succeed before a mover run, because the mover's --p input is a file the pairing wrote; tests
// that need both keep the pairing's folder in scope for that. External tools run as shell commands
// whose wait status is decoded before it is compared. The page tests run neither program:
// PageCases takes the option names from the tables, and those names are looked for in the Markdown
// source and in the text man prints.
const std::string kExamples = std::string(TARVO_SOURCE_DIR) + "/examples/";

// The order matters to callers: SummaryFileNeverReplacesAnInput overwrites element 1, the value of
// --i. The value of --r is a prefix, not a file: "parcelles" in dir becomes parcelles_vec.mif and
// parcelles_poly.mif.
std::vector<std::string> PairingSample(const TempDir& dir) {
  return {"--i", kExamples + "parcelles_avant.mif",
          "--o", kExamples + "parcelles_apres.mif",
          "--r", dir.File("parcelles"),
          "--a", "IDU",
          "--b", "IDU",
          "--w", "o"};
}

// The folder pairs must already hold parcelles_poly.mif from a successful PairingSample run.
// Output goes to a separate folder, so that a test can look at what the mover alone wrote.
std::vector<std::string> MoverSample(const TempDir& pairs, const TempDir& dir) {
  return {"--p", pairs.File("parcelles_poly.mif"), "--f", kExamples + "feuilles.mif",
          "--i", kExamples + "objets.mif",         "--o", dir.Path().string()};
}

// Extra arguments go last, and the tests count on it: the "unopenable_input" case adds a second
// --i and expects the error to name that one, not the sample's. args is taken by value, so the
// caller's list stays as it was.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The value of a member of a JSON text as written ("name": value), up to
// the next comma, brace or end of line.
std::string Member(const std::string& json, const std::string& name) {
  // The quotes and the colon are part of the key, so a name that only ends or begins like another
  // does not match. The first match in the text is used.
  const std::string key = "\"" + name + "\": ";
  const std::size_t at = json.find(key);
  // A text no caller expects, so a missing member fails the comparison and shows up in its message
  // instead of throwing.
  if (at == std::string::npos) return "(absent)";
  const std::size_t start = at + key.size();
  // String values keep their quotes, as in "\"L93\"", and one holding a comma would be cut there.
  // If no end character follows, the count is huge and substr stops at the end of the text.
  return json.substr(start, json.find_first_of(",}\n", start) - start);
}

// The files of a folder but one.
std::vector<std::string> FilesBut(const TempDir& dir, const std::string& kept) {
  // The order of directory_iterator is unspecified; sort the names before comparing them with
  // anything but an empty list.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().filename() != kept) names.push_back(entry.path().filename().string());
  }
  return names;
}

// Every summary file is valid, and says what the console and the exit
// status say.
TEST(RunReportFilesTest, EverySummaryFileFollowsTheSchema) {
  // Gathers every summary file until the validator runs at the end of the test.
  TempDir reports;
  std::vector<std::string> files;

  // Stays in scope for the whole test: the mover run and the mover mistakes below read the
  // polygons written here.
  TempDir pairs;
  const std::string paired = reports.File("pairing.json");
  const RunResult pairing = xgeo_test::RunProgram(RunPairing, "TarvoPairing",
                                                  With(PairingSample(pairs), {"--bilan", paired}));
  ASSERT_EQ(pairing.status, 0) << pairing.err;
  files.push_back(paired);
  const std::string pairing_json = ReadFileBytes(paired);
  EXPECT_EQ(Member(pairing_json, "statut"), "0");
  // The newline closes the number, so a count of 12 in the file cannot match 120 on the console.
  EXPECT_NE(pairing.out.find("vecteurs ecrits : " + Member(pairing_json, "vecteurs_ecrits") + "\n"),
            std::string::npos)
      << pairing_json;
  // JsonString puts the path in the form it has inside a JSON text, so the search also holds for
  // characters that JSON escapes.
  EXPECT_NE(pairing_json.find(JsonString(pairs.File("parcelles_vec.mif"))), std::string::npos);
  EXPECT_EQ(Member(pairing_json, "projection"), "\"L93\"");
  // PairingSample does not pass --size, so this checks that the summary also records values left
  // at their default.
  EXPECT_EQ(Member(pairing_json, "--size"), "0.1");

  TempDir moved;
  const std::string mover_file = reports.File("mover.json");
  const RunResult mover = xgeo_test::RunProgram(
      RunMover, "TarvoMover", With(MoverSample(pairs, moved), {"--bilan", mover_file, "-q"}));
  ASSERT_EQ(mover.status, 0) << mover.err;
  EXPECT_EQ(mover.out, "");
  files.push_back(mover_file);
  const std::string mover_json = ReadFileBytes(mover_file);
  EXPECT_EQ(Member(mover_json, "objets_lus"), "12");
  // The run was given -q; the summary must list it under the long name.
  EXPECT_EQ(Member(mover_json, "--quiet"), "true");
  EXPECT_NE(mover_json.find(JsonString(moved.File("TavroMover_log.csv"))), std::string::npos);

  // Mistakes: the summary file says them, and it is the only file written.
  struct Mistake {
    // Names the case in failure messages and its copy of the summary in reports, so labels must
    // differ: copy_file fails when the target exists.
    const char* label;
    // True runs the pairing program, false the mover.
    bool pairing;
    std::vector<std::string> more;
    std::string message;
  };
  const std::vector<Mistake> mistakes = {
      {"typo", true, {"--szie", "1.0"}, "Option inconnue : --szie (voulez-vous dire --size ?)"},
      {"equal_typo", true, {"--szie=1.0"}, "Option inconnue : --szie (voulez-vous dire --size ?)"},
      {"missing_value", true, {"--size"}, "Valeur manquante pour --size"},
      {"bad_number",
       true,
       {"--alig", "abc"},
       "Valeur incorrecte pour --alig : \"abc\" n'est pas un nombre"},
      {"bad_number_equal",
       true,
       {"--diff=1,5"},
       "Valeur incorrecte pour --diff : \"1,5\" n'est pas un nombre"},
      {"unopenable_input", true, {"--i", "absent.tab"}, "Ouverture impossible de absent.tab"},
      {"mover_typo",
       false,
       {"--thread", "2"},
       "Option inconnue : --thread (voulez-vous dire --threads ?)"},
      {"mover_missing_value", false, {"--part"}, "Valeur manquante pour --part"},
      {"mover_flag_value",
       false,
       {"--quiet=1"},
       "L'option --quiet ne prend pas de valeur : --quiet=1"}};
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.label);
    TempDir dir;
    const std::string file = dir.File("bilan.json");
    // The mistake comes before --bilan on purpose. For "missing_value" the line ends in --size
    // --bilan FILE: the program must report --size as lacking a value, not take --bilan for it,
    // and still write the summary to FILE.
    const std::vector<std::string> args =
        With(m.pairing ? PairingSample(dir) : MoverSample(pairs, dir), m.more);
    const RunResult r =
        m.pairing ? xgeo_test::RunProgram(RunPairing, "TarvoPairing", With(args, {"--bilan", file}))
                  : xgeo_test::RunProgram(RunMover, "TarvoMover", With(args, {"--bilan", file}));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, m.message + "\n");
    EXPECT_EQ(FilesBut(dir, "bilan.json"), std::vector<std::string>());
    const std::string json = ReadFileBytes(file);
    EXPECT_EQ(Member(json, "statut"), "-1");
    // The brackets and line breaks are part of the search, so the message must be the single entry
    // of the array; a second message would fail here. It also pins the indentation of the writer.
    EXPECT_NE(json.find("\"messages\": [\n    " + JsonString(m.message) + "\n  ]"),
              std::string::npos)
        << json;
    // dir ends with this pass of the loop, so the file is copied to reports for the validation
    // after it.
    const std::string kept = reports.File(std::string(m.label) + ".json");
    std::filesystem::copy_file(file, kept);
    files.push_back(kept);
  }

  // Placed after the checks made in C++, so that those run whether or not Python is installed.
  XGEO_REQUIRE_TOOL("python3");
  std::string command =
      "python3 '" TARVO_SOURCE_DIR "/tests/programs/validate_reports.py' '" TARVO_SOURCE_DIR
      "/docs/bilan.schema.json'";
  for (const std::string& file : files)
    command += " '" + file + "'";
  std::string output;
  const int status = xgeo_test::RunCommand(command + " 2>&1", &output);
  // RunCommand gives a wait status, not an exit code: an exit with 1 usually reads as 256 before
  // decoding. A command ended by a signal gives -1, which matches neither 77 nor 0 and so fails
  // the test.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The validator exits with 77 when jsonschema cannot be imported. That skips the test, or fails
  // it where OraclesRequired says the tools must be there.
  if (code == 77) {
    if (xgeo_test::OraclesRequired()) FAIL() << "oracle tool missing: python3-jsonschema";
    GTEST_SKIP() << "python3-jsonschema missing";
  }
  EXPECT_EQ(code, 0) << output;
}

TEST(RunReportFilesTest, SummaryFileNeverReplacesAnInput) {
  TempDir dir;
  // Works on a copy, so that a program that did overwrite its input would not damage the sample in
  // examples/.
  const std::string before = dir.File("avant.mif");
  std::filesystem::copy_file(kExamples + "parcelles_avant.mif", before);
  // The MIF file keeps its attributes in a .mid file of the same base name, so both have to be
  // copied.
  std::filesystem::copy_file(kExamples + "parcelles_avant.mid", dir.File("avant.mid"));
  const std::string bytes = ReadFileBytes(before);
  std::vector<std::string> args = PairingSample(dir);
  // Element 1 is the value of --i; the same path is then given to --bilan.
  args[1] = before;
  const RunResult r =
      xgeo_test::RunProgram(RunPairing, "TarvoPairing", With(args, {"-q", "--bilan", before}));
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.err.find(before), std::string::npos) << r.err;
  // An error alone is not enough: the file must not have been truncated or rewritten before the
  // refusal.
  EXPECT_EQ(ReadFileBytes(before), bytes);
}

TEST(RunReportFilesTest, SchemaRefusesAWrongSummary) {
  XGEO_REQUIRE_TOOL("python3");
  TempDir dir;
  TempDir pairs;
  const RunResult r =
      xgeo_test::RunProgram(RunPairing, "TarvoPairing",
                            With(PairingSample(pairs), {"--bilan", dir.File("ok.json"), "-q"}));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string json = ReadFileBytes(dir.File("ok.json"));
  // A count that is no count, as a writer gone wrong would give.
  const std::string count = "\"vecteurs_ecrits\": " + Member(json, "vecteurs_ecrits");
  // Changes the first occurrence, the one Member read, and leaves the rest of a valid summary
  // alone, so the count is the only reason to refuse it.
  json.replace(json.find(count), count.size(), "\"vecteurs_ecrits\": -3");
  xgeo_test::WriteFileBytes(dir.File("bad.json"), json);
  std::string output;
  const int status = xgeo_test::RunCommand("python3 '" TARVO_SOURCE_DIR
                                           "/tests/programs/validate_reports.py' '" TARVO_SOURCE_DIR
                                           "/docs/bilan.schema.json' '" +
                                               dir.File("bad.json") + "' 2>&1",
                                           &output);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77) {
    if (xgeo_test::OraclesRequired()) FAIL() << "oracle tool missing: python3-jsonschema";
    GTEST_SKIP() << "python3-jsonschema missing";
  }
  // Exactly 1, not just any failure: a crash by signal or a missing module gives another code. The
  // field name in the output shows that the refusal is about the count.
  EXPECT_EQ(code, 1) << output;
  EXPECT_NE(output.find("vecteurs_ecrits"), std::string::npos) << output;
}

// GDAL's CSV driver reads the column names on the first line: the default
// log opens, every line a feature; the bytes of earlier versions do not.
TEST(MoverLogFileTest, GdalReadsTheDefaultLog) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  TempDir pairs;
  ASSERT_EQ(
      xgeo_test::RunProgram(RunPairing, "TarvoPairing", With(PairingSample(pairs), {"-q"})).status,
      0);
  TempDir moved;
  ASSERT_EQ(
      xgeo_test::RunProgram(RunMover, "TarvoMover", With(MoverSample(pairs, moved), {"-q"})).status,
      0);
  const std::string log = moved.File("TavroMover_log.csv");
  std::string output;
  const int status = xgeo_test::RunCommand("ogrinfo -ro -al -q '" + log + "' 2>&1", &output);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
  EXPECT_NE(output.find("Message (String) =  TarvoMover version 1.3"), std::string::npos) << output;
  EXPECT_NE(output.find("Message (String) =  Objet entrant 0"), std::string::npos) << output;
  const std::vector<std::string> lines = cli_test::Lines(ReadFileBytes(log));
  std::size_t features = 0;
  // Each feature ogrinfo prints starts with this text; the search resumes one character further
  // on, so none is counted twice.
  for (std::size_t at = output.find("OGRFeature("); at != std::string::npos;
       at = output.find("OGRFeature(", at + 1))
    ++features;
  // The first line gives the column names and is no feature: a log of 5 lines must give 4.
  EXPECT_EQ(features, lines.size() - 1);

  TempDir earlier;
  ASSERT_EQ(xgeo_test::RunProgram(RunMover, "TarvoMover",
                                  With(MoverSample(pairs, earlier), {"-q", "--compat", "o"}))
                .status,
            0);
  // With --compat o a version line comes before the column names. rfind from position 0 tests the
  // start of the text only, and the CRLF line ends are part of what is pinned.
  EXPECT_EQ(ReadFileBytes(earlier.File("TavroMover_log.csv")).rfind("1.3\r\nX,Y,Message\r\n", 0),
            0u);
}

// The options a reference page documents: the backquoted names that start
// an entry of its OPTIONS section ("`--quiet`, `-q`").
std::set<std::string> DocumentedOptions(const std::string& page) {
  std::set<std::string> names;
  bool in_options = false;
  for (const std::string& line : cli_test::Lines(page)) {
    // Any other top-level heading closes the section. A "## " line does not match the prefix, so
    // subheadings leave the state as it is.
    if (line.rfind("# ", 0) == 0) in_options = line == "# OPTIONS";
    // An entry has its backquote in the first column; indented or ":" description lines may name
    // options without documenting them.
    if (!in_options || line.rfind("`-", 0) != 0) continue;
    // Takes backquotes in pairs. In "`--quiet`, `-q`" the first pair is at 0 and 8 and gives
    // --quiet; the search goes on from 9, finds the next at 11 and gives -q.
    for (std::size_t at = line.find('`'); at != std::string::npos;) {
      const std::size_t end = line.find('`', at + 1);
      if (end == std::string::npos) break;
      const std::string name = line.substr(at + 1, end - at - 1);
      // Backquoted words without a leading dash, such as a value in an entry line, are not
      // options.
      if (!name.empty() && name[0] == '-') names.insert(name);
      at = line.find('`', end + 1);
    }
  }
  return names;
}

// One program with the option names its table knows; the program name is also the base name of its
// reference page and man page.
struct PageCase {
  const char* program;
  std::vector<std::string> known;
};

std::vector<PageCase> PageCases() {
  // The option tables are built on pointers to these settings, which end with the function; only
  // the names, held as strings, leave it.
  PairingSettings pairing;
  MoverSettings mover;
  return {{"TarvoPairing", KnownOptionNames(PairingOptions(&pairing))},
          {"TarvoMover", KnownOptionNames(MoverOptions(&mover))}};
}

// An option added to a table and not to its page fails here, and so does a
// page that documents an option the program no longer knows.
TEST(ReferencePagesTest, EveryOptionOnItsPageAndNothingElse) {
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE(c.program);
    const std::string page =
        ReadFileBytes(std::string(TARVO_SOURCE_DIR) + "/docs/programs/" + c.program + ".md");
    ASSERT_FALSE(page.empty());
    const std::set<std::string> documented = DocumentedOptions(page);
    const std::set<std::string> known(c.known.begin(), c.known.end());
    // Both directions are compared name by name, rather than set against set, so that a failure
    // says which option is at fault and on which side.
    for (const std::string& name : known)
      EXPECT_EQ(documented.count(name), 1u) << name << " missing from docs/programs/" << c.program;
    for (const std::string& name : documented)
      EXPECT_EQ(known.count(name), 1u) << name << " documented but unknown to " << c.program;
    // The line breaks on both sides demand a whole heading line, so a section name inside a
    // sentence does not count.
    for (const char* section : {"# SYNOPSIS", "# DESCRIPTION", "# OPTIONS", "# FILES",
                                "# EXIT STATUS", "# EXAMPLES", "# SEE ALSO"})
      EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

TEST(ReferencePagesTest, ReadsTheOptionEntriesOfTheOptionsSectionOnly) {
  // --x stands before the section, --not in a description line within it and --z after it; only
  // the entry lines may give names.
  const std::set<std::string> names = DocumentedOptions(
      "# SYNOPSIS\n`--x` y\n# OPTIONS\n`--i` *file*\n:   `--not` here\n`--quiet`, `-q`\n"
      "# FILES\n`--z`\n");
  EXPECT_EQ(names, (std::set<std::string>{"--i", "--quiet", "-q"}));
}

// The man pages the build makes from the reference pages, as man renders
// them: every option of the table is on the page.
TEST(ManPagesTest, ManRendersBothPages) {
  XGEO_REQUIRE_TOOL("pandoc");
  XGEO_REQUIRE_TOOL("man");
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE(c.program);
    const std::string page = std::string(TARVO_MAN_DIR) + "/" + c.program + ".1";
    // The pages are made by the build, not by this test, so the message names the target that
    // makes them.
    ASSERT_TRUE(std::filesystem::exists(page)) << page << " (target tarvo_man_pages)";
    TempDir dir;
    const std::string warnings = dir.File("warnings.txt");
    std::string output;
    // A fixed width keeps the layout independent of the terminal, and col -b removes the
    // overstrikes used for bold and underline, which would break the searches below. The status is
    // that of col, the last command of the pipe; trouble in man itself shows in the warnings file
    // and in the text.
    const int status = xgeo_test::RunCommand(
        "MANWIDTH=80 man --warnings -l '" + page + "' 2> '" + warnings + "' | col -b", &output);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
    EXPECT_EQ(ReadFileBytes(warnings), "");
    std::string title = c.program;
    // man prints the title in capitals: TarvoMover must start the page as TARVOMOVER(1).
    std::transform(title.begin(), title.end(), title.begin(),
                   [](char ch) { return static_cast<char>(std::toupper(ch)); });
    EXPECT_EQ(output.rfind(title + "(1)", 0), 0u) << output;
    for (const char* section : {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "SEE ALSO"})
      EXPECT_NE(output.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    // Names are searched with plain ASCII dashes, so an option whose dashes are rendered as
    // typographic ones, or that is split over two lines, fails here.
    for (const std::string& name : c.known)
      EXPECT_NE(output.find(name), std::string::npos) << name;
  }
}

}  // namespace
