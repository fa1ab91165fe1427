// SPDX-License-Identifier: MIT
#include "mover/MoverParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Checks how a mover run is split into parts and put together again. PartSlice gives part k of n
// its range of features, ParsePart and ParsePartCount read the numbers as text, and OutputFolder
// names the folder of each part. The merge tests write two small part folders by hand, call
// MergeParts on their parent and compare the joined files byte for byte. The refusal tests damage
// one valid set in a single way each, and expect an error message and no merged file.
TEST(PartSliceTest, SlicesFollowEachOtherAndCoverTheFile) {
  // Sizes 0, 1 and 2 are below some of the part counts, so some slices must be empty and still
  // line up.
  for (const std::size_t size : {0u, 1u, 2u, 10u, 299568u}) {
    for (const unsigned count : {1u, 2u, 3u, 7u}) {
      std::size_t expected_begin = 0;
      for (unsigned k = 1; k <= count; ++k) {
        const FeatureSlice s = PartSlice(size, k, count);
        EXPECT_EQ(s.begin, expected_begin) << size << " " << k << "/" << count;
        EXPECT_LE(s.begin, s.end);
        // As even as can be: sizes differ by one at most.
        EXPECT_LE(s.end - s.begin, size / count + 1);
        // With the bound above, 10 features in 3 parts give slices of 3 or 4.
        EXPECT_GE(s.end - s.begin, size / count);
        expected_begin = s.end;
      }
      // Slices are half open, so the last end equals the number of features.
      EXPECT_EQ(expected_begin, size);
    }
  }
}

TEST(PartSliceTest, OnePartIsTheWholeFileInTheOutputDirectory) {
  const FeatureSlice s = PartSlice(12, 1, 1);
  EXPECT_EQ(s.begin, 0u);
  EXPECT_EQ(s.end, 12u);
  // A single part adds no subfolder; with several, each part gets its own, so their files of the
  // same name do not collide.
  EXPECT_EQ(OutputFolder("out", 1, 1), "out");
  EXPECT_EQ(OutputFolder("out", 2, 5), "out/partie_2_sur_5");
}

// One text for ParsePart; part and count are compared only when valid is true.
struct PartText {
  const char* text;
  bool valid;
  unsigned part;
  unsigned count;
};

TEST(ParsePartTest, AcceptsKOfNOnly) {
  // Parts count from 1 to n, so 0/3 and 4/3 are refused. The whole text must match: a leading
  // space, a sign or trailing characters fail too.
  const PartText cases[] = {
      {"1/3", true, 1, 3},       {"3/3", true, 3, 3},    {"12/40", true, 12, 40},
      {"0/3", false, 0, 0},      {"4/3", false, 0, 0},   {"1/0", false, 0, 0},
      {"3", false, 0, 0},        {"/3", false, 0, 0},    {"1/", false, 0, 0},
      {"-1/3", false, 0, 0},     {"1/3x", false, 0, 0},  {"a/b", false, 0, 0},
      {"", false, 0, 0},         {"1/3/4", false, 0, 0}, {" 1/3", false, 0, 0},
      {"1/1000000", false, 0, 0}};
  for (const PartText& c : cases) {
    unsigned part = 0;
    unsigned count = 0;
    EXPECT_EQ(ParsePart(c.text, part, count), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(part, c.part) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

TEST(ParsePartCountTest, AcceptsAPositiveCountOnly) {
  unsigned count = 7;
  EXPECT_TRUE(ParsePartCount("1", count));
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(ParsePartCount("64", count));
  EXPECT_EQ(count, 64u);
  for (const char* bad : {"0", "", "x", "2x", "-2", "1.5", "00", "9999999"}) {
    // Set again before each bad text, to show that a refused one leaves the caller's value alone.
    count = 7;
    EXPECT_FALSE(ParsePartCount(bad, count)) << bad;
    EXPECT_EQ(count, 7u) << bad;
  }
}

// Parts written by hand, as the mover writes them: a MIF with its header,
// the MID rows, the log with its two header lines.
class MergePartsTest : public ::testing::Test {
 protected:
  // The count of 2 here must match the one Merge passes, since the folder name holds both numbers,
  // as in partie_2_sur_2.
  std::string Folder(unsigned k) const { return OutputFolder(Root(), k, 2); }
  std::string Root() const { return dir.Path().string(); }
  // Each file starts with the same header in both parts; the MID has none, so its rows are written
  // as they are.
  void WritePart(unsigned k, const std::string& objects, const std::string& rows,
                 const std::string& log_lines) {
    std::filesystem::create_directories(Folder(k));
    WriteFileBytes(Folder(k) + "/objets.mif", kHeader + objects);
    WriteFileBytes(Folder(k) + "/objets.mid", rows);
    WriteFileBytes(Folder(k) + "/TavroMover_log.csv", kLogHeader + log_lines);
  }
  void WriteBothParts() {
    WritePart(1, "POINT 1.00 2.00\r\n", "1\r\n", "0, 0, Objet entrant 0\r\n");
    WritePart(2, "POINT 3.00 4.00\r\n", "2\r\n", "0, 0, Objet entrant 1\r\n");
  }
  // The streams are emptied first because a test may merge more than once, and its checks must see
  // the last call's messages only.
  int Merge() {
    out.str("");
    err.str("");
    return MergeParts(Root(), 2, out, err);
  }

  static constexpr const char* kHeader =
      "VERSION 300\r\nCharset \"WindowsLatin1\"\r\nCOLUMNS 1\r\nNUM integer\r\nDATA\r\n";
  // This is the header order with the version first; the merge has to keep these two lines once.
  static constexpr const char* kLogHeader = "1.3\r\nX,Y,Message\r\n";
  TempDir dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(MergePartsTest, JoinsTheObjectsRowsAndLogLinesUnderOneHeader) {
  WriteBothParts();
  ASSERT_EQ(Merge(), 0) << err.str();
  EXPECT_EQ(ReadFileBytes(Root() + "/objets.mif"),
            std::string(kHeader) + "POINT 1.00 2.00\r\nPOINT 3.00 4.00\r\n");
  EXPECT_EQ(ReadFileBytes(Root() + "/objets.mid"), "1\r\n2\r\n");
  EXPECT_EQ(ReadFileBytes(Root() + "/TavroMover_log.csv"),
            std::string(kLogHeader) + "0, 0, Objet entrant 0\r\n0, 0, Objet entrant 1\r\n");
  // No file under the partial name may remain after a merge that succeeded.
  EXPECT_FALSE(std::filesystem::exists(Root() + "/objets.partiel.mif"));
}

TEST_F(MergePartsTest, AHeaderWithoutObjectsStaysOnce) {
  // A layer without features has a header and no DATA line.
  for (unsigned k = 1; k <= 2; ++k) {
    std::filesystem::create_directories(Folder(k));
    WriteFileBytes(Folder(k) + "/vide.mif", "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n");
  }
  // With no DATA line to mark where the header ends, the whole file counts as header and is not
  // repeated.
  ASSERT_EQ(Merge(), 0) << err.str();
  EXPECT_EQ(ReadFileBytes(Root() + "/vide.mif"), "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n");
}

// The check layers' features join between one head and one end, the
// empty layer of a part adding nothing; the pictures stay in the parts.
TEST_F(MergePartsTest, JoinsTheCheckLayersAndLeavesThePictures) {
  const std::string head = "{\r\n\"type\": \"FeatureCollection\",\r\n\"features\": [\r\n";
  // The line break before the bracket ends the last feature's line. An empty layer has none there,
  // as the head already ends with one, so its text is head followed directly by the bracket.
  const std::string end = "\r\n]\r\n}\r\n";
  const std::string a = "{\"type\": \"Feature\", \"properties\": {\"n\": 1}}";
  const std::string b = "{\"type\": \"Feature\", \"properties\": {\"n\": 2}}";
  struct Layers {
    std::string first, second, merged;
  };
  // The cases are an empty second part, an empty first part, features in both and features in
  // neither. A comma joins the parts only when both have features.
  for (const Layers& c :
       {Layers{head + a + ",\r\n" + b + end, head + "]\r\n}\r\n", head + a + ",\r\n" + b + end},
        Layers{head + "]\r\n}\r\n", head + b + end, head + b + end},
        Layers{head + a + end, head + b + end, head + a + ",\r\n" + b + end},
        Layers{head + "]\r\n}\r\n", head + "]\r\n}\r\n", head + "]\r\n}\r\n"}}) {
    // All the rounds share one folder, so from the second on the merge also has to replace the
    // merged files of the round before.
    WriteBothParts();
    WriteFileBytes(Folder(1) + "/objets_controle.geojson", c.first);
    WriteFileBytes(Folder(2) + "/objets_controle.geojson", c.second);
    WriteFileBytes(Folder(1) + "/objets_deformation.svg", "<svg/>");
    WriteFileBytes(Folder(2) + "/objets_deformation.svg", "<svg/>");
    ASSERT_EQ(Merge(), 0) << err.str();
    EXPECT_EQ(ReadFileBytes(Root() + "/objets_controle.geojson"), c.merged);
    EXPECT_FALSE(std::filesystem::exists(Root() + "/objets_deformation.svg"));
    // The pictures are not merged, and the output has to tell the user that they stay one per
    // part.
    EXPECT_NE(out.str().find("restent une par partie"), std::string::npos) << out.str();
  }
}

// One way to spoil a valid pair of parts, with a piece of the message the merge must give.
struct BrokenPart {
  const char* name;
  const char* message;  // what the error names
  // A plain function pointer is enough, since the lambdas below capture nothing. They get the
  // second part's folder and reach the first through its parent.
  void (*damage)(const std::string& second_part);
};

class MergeRefusalTest : public MergePartsTest, public ::testing::WithParamInterface<BrokenPart> {};

TEST_P(MergeRefusalTest, RefusesAndWritesNothing) {
  WriteBothParts();
  // The damage comes after both parts are written whole, so it is the only reason to refuse.
  GetParam().damage(Folder(2));
  EXPECT_EQ(Merge(), -1);
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  // The intact files must not be merged either: a refusal leaves none of the three in the root
  // folder.
  for (const char* name : {"objets.mif", "objets.mid", "TavroMover_log.csv"})
    EXPECT_FALSE(std::filesystem::exists(Root() + "/" + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeRefusalTest,
    ::testing::Values(
        BrokenPart{"MissingPart", "partie 2 sur 2 absente",
                   [](const std::string& p) { std::filesystem::remove_all(p); }},
        BrokenPart{"StoppedPart", "incomplete",
                   [](const std::string& p) { WriteFileBytes(p + "/objets.partiel.mif", ""); }},
        BrokenPart{"MissingFile", "ne sont pas ceux",
                   [](const std::string& p) { std::filesystem::remove(p + "/objets.mid"); }},
        BrokenPart{"OtherColumns", "differe",
                   [](const std::string& p) {
                     // Only the column differs from the first part's header, a text NOM instead of
                     // the integer NUM; the object itself is valid.
                     WriteFileBytes(p + "/objets.mif",
                                    "VERSION 300\r\nCharset \"WindowsLatin1\"\r\nCOLUMNS 1\r\n"
                                    "NOM char (40)\r\nDATA\r\nPOINT 3.00 4.00\r\n");
                   }},
        BrokenPart{"CutCheckLayer", "ne finit pas comme une couche de controle",
                   [](const std::string& p) {
                     const std::string head =
                         "{\r\n\"type\": \"FeatureCollection\",\r\n\"features\": [\r\n";
                     // The text stops inside a feature, so the closing bracket and brace are
                     // absent.
                     WriteFileBytes(p + "/objets_controle.geojson", head + "{\"type\": \"Fea");
                     // The first part gets a complete empty layer, so both parts hold the same
                     // files and the cut end is what gets refused.
                     WriteFileBytes(std::filesystem::path(p).parent_path().string() +
                                        "/partie_1_sur_2/objets_controle.geojson",
                                    head + "]\r\n}\r\n");
                   }},
        BrokenPart{"OtherLogVersion", "differe",
                   [](const std::string& p) {
                     // The column row is the same; only 1.2 against 1.3 sets the two headers
                     // apart.
                     WriteFileBytes(p + "/TavroMover_log.csv", "1.2\r\nX,Y,Message\r\n");
                   }},
        BrokenPart{"UnknownFile", "type de fichier inconnu",
                   [](const std::string& p) {
                     // In both parts, so that the file sets agree.
                     WriteFileBytes(p + "/notes.txt", "x");
                     WriteFileBytes(std::filesystem::path(p).parent_path().string() +
                                        "/partie_1_sur_2/notes.txt",
                                    "x");
                   }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
