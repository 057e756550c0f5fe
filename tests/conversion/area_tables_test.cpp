// The area-geometry tables in whole conversion runs: an original and a mutation holding
// one or a few such tables, and the expected output file written out by hand from the
// matching and splitting rules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/conversion_run.h"
#include "support/test_files.h"
#include "support/transfer_file.h"

namespace orvanto::conversion {
namespace {

using testing::concat;
using testing::convert;
using testing::crlf;
using testing::frenchModelFile;
using testing::table;
using testing::transferFile;

using Lines = std::vector<std::string>;

struct TableCase {
  const char* name;
  Lines original;  // body of the original's table
  Lines mutation;  // body of the mutation's table
  Lines expected;  // body of the output's table
  std::string suffix = " @";
  std::string tableLine = "TABL SurfaceCS_Geometrie";
};

// An open reference line from 10 10 over 20 20 to 30 30.
const Lines kOpenLine{"OBJE 1 a", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
// A reference ring from 0 0 round a square back to 0 0, last attribute "r".
const Lines kRing{"OBJE 5 r",  "STPT 0 0", "LIPT 10   0", "LIPT 10 10",
                  "LIPT 0 10", "LIPT 0 0", "ELIN"};
// Two reference lines whose end points 20 20 and 40 40 lie inside the mutation's lines.
const Lines kEndsAt20And40{"OBJE 1 a", "STPT 20 20", "LIPT 90 90", "ELIN",
                           "OBJE 2 a", "STPT 40 40", "LIPT 80 80", "ELIN"};

std::vector<TableCase> matchingCases() {
  return {
      {"SameVerticesSameOrderKeepTheObjectLine",
       kOpenLine,
       {"OBJE 7 x y", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 7 x y", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"}},
      {"SameVerticesOppositeOrderKeepTheObjectLine",
       kOpenLine,
       {"OBJE 7 x", "STPT 30 30", "LIPT 20 20", "LIPT 10 10", "ELIN"},
       {"OBJE 7 x", "STPT 30 30", "LIPT 20 20", "LIPT 10 10", "ELIN"}},
      {"KeywordsOtherThanArcpAreNotCompared",
       kOpenLine,
       {"OBJE 7 x", "LIPT 10 10", "STPT 20 20", "ARCP 30 30", "ELIN"},
       {"OBJE 7 x", "LIPT 10 10", "STPT 20 20", "ARCP 30 30", "ELIN"}},
      {"ArcPointsInBothLinesPassWhateverTheirCoordinates",
       {"OBJE 1 a", "STPT 10 10", "ARCP 15 18", "LIPT 20 20", "ELIN"},
       {"OBJE 7 x", "STPT 20 20", "ARCP 15.2 17.9", "LIPT 10 10", "ELIN"},
       {"OBJE 7 x", "STPT 20 20", "ARCP 15.2 17.9", "LIPT 10 10", "ELIN"}},
      {"AnArcPointInOneLineOnlyLeavesNoCounterpart",
       {"OBJE 1 a", "STPT 10 10", "ARCP 15 18", "LIPT 20 20", "ELIN"},
       {"OBJE 7 x", "STPT 10 10", "LIPT 15 18.5", "LIPT 20 20", "ELIN"},
       {"OBJE 7 @", "STPT 10 10", "LIPT 15 18.5", "LIPT 20 20", "ELIN"}},
      {"OneVertexMoreLeavesNoCounterpart",
       kOpenLine,
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 25 25", "LIPT 30 30", "ELIN"},
       {"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 25 25", "LIPT 30 30", "ELIN"}},
      {"ACoordinateWithATrailingZeroIsAnotherCoordinate",
       kOpenLine,
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30.0 30", "ELIN"},
       {"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 30.0 30", "ELIN"}},
      {"TrailingBlanksAreRemovedBeforeTheSuffixReplacesTheLastAttribute",
       kOpenLine,
       {"OBJE 7 x y  ", "STPT 10 10", "LIPT 21 21", "LIPT 30 30", "ELIN"},
       {"OBJE 7 x @", "STPT 10 10", "LIPT 21 21", "LIPT 30 30", "ELIN"}},
      {"TestModeWritesZeroForTheLastAttribute",
       kOpenLine,
       {"OBJE 7 x", "STPT 10 10", "LIPT 21 21", "LIPT 30 30", "ELIN"},
       {"OBJE 7 0", "STPT 10 10", "LIPT 21 21", "LIPT 30 30", "ELIN"},
       " 0"},
      {"AnObjeLineWithoutBlankBecomesTheSuffixAlone",
       kOpenLine,
       {"OBJE", "STPT 70 70", "LIPT 80 80", "ELIN", "OBJE", "STPT 10 10", "LIPT 20 20",
        "LIPT 30 30", "ELIN"},
       {" 0", "STPT 70 70", "LIPT 80 80", "ELIN", "OBJE", "STPT 10 10", "LIPT 20 20", "LIPT 30 30",
        "ELIN"},
       " 0"},
      // "@" is the mark of a line without counterpart: such a line is never matched.
      {"ALineMarkedWithAtIsNeverMatched",
       kOpenLine,
       {"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"}},
      {"ALineMarkedWithAtIsNeverMatchedInTestMode",
       kOpenLine,
       {"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 7 0", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       " 0"},
      // The mutation's last attribute is not trimmed: after "@ " it is empty, and the line
      // is matched and written as read.
      {"AnAtFollowedByABlankIsNoMark",
       kOpenLine,
       {"OBJE 7 @ ", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 7 @ ", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       " 0"},
      {"ReferenceLinesWithoutVerticesAreAcceptedAndMatchNothing",
       {"OBJE 3 q", "ELIN", "OBJE 1 a", "STPT 10 10", "LIPT 20 20", "ELIN"},
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "ELIN", "OBJE 8 y", "STPT 50 50", "ELIN"},
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "ELIN", "OBJE 8 @", "STPT 50 50", "ELIN"}},
      {"LinesBetweenBoundaryLinesAreDropped",
       kOpenLine,
       {"", "OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN", "stray line", " OBJE 8 y",
        "STPT 1 1", "ELIN"},
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"}},
  };
}

std::vector<TableCase> ringCases() {
  return {
      // Neither end of the mutation's ring touches the reference ring's first vertex: the
      // ring takes the reference's vertices, in its order, with its keywords, each written
      // as keyword, blank, coordinate, blank, coordinate. Such a line is never split,
      // although its vertex 0 0 is an end point.
      {"ARingStartedElsewhereTakesTheReferenceVertices",
       kRing,
       {"OBJE 5 r", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "LIPT  10 0 ", "ELIN"},
       {"OBJE 5 r", "STPT 0 0", "LIPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "ELIN"}},
      {"AnEntirelyDifferentRingTakesTheReferenceVertices",
       kRing,
       {"OBJE 9 r", "STPT 50 50", "ARCP 60 50", "LIPT 60 60", "LIPT 50 60", "LIPT 50 50", "ELIN"},
       {"OBJE 9 r", "STPT 0 0", "LIPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "ELIN"}},
      // The same start as the reference ring: kept, but the vertices stay as read.
      {"ARingWithTheSameStartKeepsItsVertices",
       kRing,
       {"OBJE 5 r", "STPT 0 0", "LIPT 10 0", "LIPT 12 12", "LIPT 0 10", "LIPT 0 0", "ELIN"},
       {"OBJE 5 r", "STPT 0 0", "LIPT 10 0", "LIPT 12 12", "LIPT 0 10", "LIPT 0 0", "ELIN"}},
      // Another last attribute: no counterpart, so the ring is split at the reference's
      // end point 0 0 and the new object carries the rewritten attributes.
      {"ARingWithAnotherAttributeIsRewrittenAndSplit",
       kRing,
       {"OBJE 5 s", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "LIPT 10 0", "ELIN"},
       {"OBJE 5 @", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "ELIN", "OBJE 9999995 @",
        "STPT 0 0", "LIPT 10 0", "ELIN"}},
      {"ARingWithAnotherVertexCountHasNoCounterpart",
       kRing,
       {"OBJE 9 r", "STPT 50 50", "LIPT 60 50", "LIPT 60 60", "LIPT 50 50", "ELIN"},
       {"OBJE 9 @", "STPT 50 50", "LIPT 60 50", "LIPT 60 60", "LIPT 50 50", "ELIN"}},
      // The original's last attribute is read with trailing blanks removed.
      {"TheOriginalsAttributeIsTrimmed",
       {"OBJE 5 r  ", "STPT 0 0", "LIPT 10 0", "LIPT 10 10", "LIPT 0 0", "ELIN"},
       {"OBJE 9 r", "STPT 50 50", "LIPT 60 50", "LIPT 60 60", "LIPT 50 50", "ELIN"},
       {"OBJE 9 r", "STPT 0 0", "LIPT 10 0", "LIPT 10 10", "LIPT 0 0", "ELIN"}},
      // The first reference line in file order that leaves a match wins, even when a later
      // one holds exactly the mutation's vertices.
      {"TheFirstMatchingReferenceLineWins",
       concat(
           {kRing,
            {"OBJE 6 r", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "LIPT 10 0", "ELIN"}}),
       {"OBJE 6 r", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "LIPT 10 0", "ELIN"},
       {"OBJE 6 r", "STPT 0 0", "LIPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "ELIN"}},
      // Kept with its own vertices, and split where the second ring begins and ends.
      {"AnExactMatchBeforeARingMatchWins",
       concat(
           {{"OBJE 6 r", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "LIPT 10 0", "ELIN"},
            kRing}),
       {"OBJE 6 r", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "LIPT 10 0", "ELIN"},
       {"OBJE 6 r", "STPT 10 0", "LIPT 10 10", "LIPT 0 10", "LIPT 0 0", "ELIN", "OBJE 9999996 r",
        "STPT 0 0", "LIPT 10 0", "ELIN"}},
  };
}

std::vector<TableCase> splitCases() {
  return {
      {"EachInnerEndPointStartsANewObjectWithTheNextNumber",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "LIPT 40 40", "LIPT 50 50", "ELIN"},
       {"OBJE 17 @", "STPT 10 10", "LIPT 20 20", "ELIN", "OBJE 99999917 @", "STPT 20 20",
        "LIPT 30 30", "LIPT 40 40", "ELIN", "OBJE 100000017 @", "STPT 40 40", "LIPT 50 50",
        "ELIN"}},
      // The middle object consists of the two end points alone.
      {"TwoConsecutiveEndPointsGiveThreeObjects",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 10 10", "LIPT 20 20", "LIPT 40 40", "LIPT 50 50", "ELIN"},
       {"OBJE 17 @", "STPT 10 10", "LIPT 20 20", "ELIN", "OBJE 99999917 @", "STPT 20 20",
        "LIPT 40 40", "ELIN", "OBJE 100000017 @", "STPT 40 40", "LIPT 50 50", "ELIN"}},
      // A matched line is split as well; the new object copies its OBJE line as written.
      {"AKeptLineIsSplitToo",
       concat({kOpenLine, {"OBJE 2 a", "STPT 20 20", "LIPT 25 0", "ELIN"}}),
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "ELIN", "OBJE 9999997 x", "STPT 20 20",
        "LIPT 30 30", "ELIN"}},
      {"FirstAndLastVerticesAreNeverOffered",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 20 20", "LIPT 30 30", "LIPT 40 40", "ELIN"},
       {"OBJE 17 @", "STPT 20 20", "LIPT 30 30", "LIPT 40 40", "ELIN"}},
      {"ATrailingZeroDoesNotSplit",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 10 10", "LIPT 20.0 20", "LIPT 40 40.0", "LIPT 50 50", "ELIN"},
       {"OBJE 17 @", "STPT 10 10", "LIPT 20.0 20", "LIPT 40 40.0", "LIPT 50 50", "ELIN"}},
      {"AnArcPointSplitsAndTheNewObjectStartsWithStpt",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 10 10", "ARCP 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 17 @", "STPT 10 10", "ARCP 20 20", "ELIN", "OBJE 99999917 @", "STPT 20 20",
        "LIPT 30 30", "ELIN"}},
      // The vertex line is copied as read on both sides of the cut.
      {"TheSplitVertexLineKeepsItsBlanks",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 10 10", "LIPT   20  20 ", "LIPT 30 30", "ELIN"},
       {"OBJE 17 @", "STPT 10 10", "LIPT   20  20 ", "ELIN", "OBJE 99999917 @", "STPT   20  20 ",
        "LIPT 30 30", "ELIN"}},
      {"SplitsInALineWithoutCounterpartInTestMode",
       kEndsAt20And40,
       {"OBJE 17 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"},
       {"OBJE 17 0", "STPT 10 10", "LIPT 20 20", "ELIN", "OBJE 99999917 0", "STPT 20 20",
        "LIPT 30 30", "ELIN"},
       " 0"},
  };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class AreaTableConversion : public ::testing::TestWithParam<TableCase> {};

TEST_P(AreaTableConversion, GivesTheExpectedFile) {
  const TableCase& c = GetParam();
  const auto outcome = convert(frenchModelFile(c.tableLine, c.original),
                               frenchModelFile(c.tableLine, c.mutation), c.suffix);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, frenchModelFile(c.tableLine, c.expected));
}

std::string caseName(const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Matching, AreaTableConversion, ::testing::ValuesIn(matchingCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Rings, AreaTableConversion, ::testing::ValuesIn(ringCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Splitting, AreaTableConversion, ::testing::ValuesIn(splitCases()),
                         caseName);

TEST(AreaTables, SplittingFollowsTheTable) {
  struct Case {
    const char* table;
    bool split;
  };
  const Case cases[] = {
      {"SurfaceCS_Geometrie", true},
      {"Nom_local_Geometrie", true},
      {"Bien_fondsProj_Geometrie", true},
      {"DDPProj_Geometrie", false},
      {"MineProj_Geometrie", false},
      {"Bien_fonds_Geometrie", true},
      {"DDP_Geometrie", false},
      {"Mine_Geometrie", false},
      {"Element_surfacique_Geometrie", false},
      {"Limite_commune_Geometrie", true},
      {"Geometrie_plan_Geometrie", true},
      {"Niveau_tolerance_Geometrie", true},
  };
  const Lines mutation{"OBJE 17 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
  const Lines split{"OBJE 17 @",       "STPT 10 10", "LIPT 20 20", "ELIN",
                    "OBJE 99999917 @", "STPT 20 20", "LIPT 30 30", "ELIN"};
  const Lines unsplit{"OBJE 17 @", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
  for (const auto& c : cases) {
    const std::string tableLine = std::string("TABL ") + c.table;
    const auto outcome =
        convert(frenchModelFile(tableLine, kEndsAt20And40), frenchModelFile(tableLine, mutation));
    ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
    EXPECT_EQ(outcome.output, frenchModelFile(tableLine, c.split ? split : unsplit)) << c.table;
  }
}

// Original and mutation with the land cover, the local names and the real estate tables.
std::string threeTables(const Lines& landCover, const Lines& localNames, const Lines& realEstate,
                        bool withLocalNames = true) {
  return transferFile(concat({
      {"TOPI Couverture_du_sol"},
      table("TABL SurfaceCS_Geometrie", landCover),
      {"ETOP", "TOPI Nomenclature"},
      withLocalNames ? table("TABL Nom_local_Geometrie", localNames) : Lines{},
      {"ETOP", "TOPI Biens_fonds"},
      table("TABL Bien_fonds_Geometrie", realEstate),
      {"ETOP"},
  }));
}

TEST(AreaTables, NewObjectNumbersRunOnAcrossTheTablesOfARun) {
  const Lines mutationBody{"OBJE 17 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
  const auto outcome = convert(threeTables(kEndsAt20And40, {}, kEndsAt20And40),
                               threeTables(mutationBody, {}, mutationBody));
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, threeTables({"OBJE 17 @", "STPT 10 10", "LIPT 20 20", "ELIN",
                                         "OBJE 99999917 @", "STPT 20 20", "LIPT 30 30", "ELIN"},
                                        {},
                                        {"OBJE 17 @", "STPT 10 10", "LIPT 20 20", "ELIN",
                                         "OBJE 100000017 @", "STPT 20 20", "LIPT 30 30", "ELIN"}));
}

TEST(AreaTables, ATableMissingFromTheOriginalHasNoReferenceLinesButLaterTablesAreFound) {
  // The original has no local names: that table of the mutation is rewritten whole and
  // never split, and the search for the real estate table still finds it.
  const Lines kept{"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
  const Lines rewritten{"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
  const Lines original = concat({kOpenLine, {"OBJE 2 a", "STPT 20 20", "LIPT 0 0", "ELIN"}});
  const Lines keptAndSplit{"OBJE 7 x",       "STPT 10 10", "LIPT 20 20", "ELIN",
                           "OBJE 9999997 x", "STPT 20 20", "LIPT 30 30", "ELIN"};
  const auto outcome =
      convert(threeTables(original, {}, original, false), threeTables(kept, kept, kept));
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, threeTables(keptAndSplit, rewritten,
                                        {"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "ELIN",
                                         "OBJE 10000007 x", "STPT 20 20", "LIPT 30 30", "ELIN"}));
}

TEST(AreaTables, ATableBehindTheOriginalReadersPositionIsNotFound) {
  // The original holds the real estate table before the land cover: once the land cover is
  // found, the real estate table lies behind the reader.
  const Lines line{"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"};
  const std::string original = transferFile(concat({
      table("TABL Bien_fonds_Geometrie", kOpenLine),
      table("TABL SurfaceCS_Geometrie", kOpenLine),
  }));
  const std::string mutation = transferFile(concat({
      table("TABL SurfaceCS_Geometrie", line),
      table("TABL Bien_fonds_Geometrie", line),
  }));
  const auto outcome = convert(original, mutation);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output,
            transferFile(concat({
                table("TABL SurfaceCS_Geometrie", line),
                table("TABL Bien_fonds_Geometrie",
                      {"OBJE 7 @", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "ELIN"}),
            })));
}

TEST(AreaTables, TheEndOfTheFileEndsALineAndTheTable) {
  const std::string original = frenchModelFile("TABL SurfaceCS_Geometrie", kOpenLine);
  const std::string head = "MODL MD01MOMN95FR24F\r\nTABL SurfaceCS_Geometrie\r\n";
  // A line cut off before its "ELIN": an empty line stands in for it, then "ETAB".
  EXPECT_EQ(convert(original, head + "OBJE 7 x\r\nSTPT 10 10\r\nLIPT 20 20\r\nLIPT 30 30").output,
            head + crlf({"OBJE 7 x", "STPT 10 10", "LIPT 20 20", "LIPT 30 30", "", "ETAB"}));
  // A table without "ETAB" ends with the file; "ETAB" is written all the same.
  EXPECT_EQ(convert(original, head + "OBJE 7 x\nSTPT 10 10\nLIPT 21 21\nLIPT 30 30\nELIN\n").output,
            head + crlf({"OBJE 7 @", "STPT 10 10", "LIPT 21 21", "LIPT 30 30", "ELIN", "ETAB"}));
}

}  // namespace
}  // namespace orvanto::conversion
