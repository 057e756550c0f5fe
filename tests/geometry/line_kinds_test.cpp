#include "geometry/line_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace orvanto::geometry {
namespace {

TEST(ClassifyLine, KeywordsArePrefixesWholeLinesOrWholeTokens) {
  const std::pair<std::string, LineKind> cases[] = {
      // Model, topic, table and object lines: the line begins with the keyword.
      {"MODL MD01MOMN95FR24F", LineKind::Model},
      {"TOPI Couverture_du_sol", LineKind::Topic},
      {"TABL SurfaceCS_Geometrie", LineKind::Table},
      {"TABL", LineKind::Table},
      {"TABLx", LineKind::Table},
      {"TABL\tSurfaceCS", LineKind::Table},
      {" TABL SurfaceCS", LineKind::Other},
      {"tabl SurfaceCS", LineKind::Other},
      {"OBJE 17 @", LineKind::Object},
      {"OBJE", LineKind::Object},
      {"OBJEX 1", LineKind::Object},
      {" OBJE 17 @", LineKind::Other},
      // End of line and end of table: the whole line is the keyword.
      {"ELIN", LineKind::EndOfLine},
      {"ETAB", LineKind::EndOfTable},
      {"ETAB ", LineKind::Other},
      {"ELIN\r", LineKind::Other},
      {" ETAB", LineKind::Other},
      {"ETABX", LineKind::Other},
      {"etab", LineKind::Other},
      // Vertex lines: the text before the first blank is the keyword.
      {"STPT 2589496.830 1220839.546", LineKind::StartPoint},
      {"LIPT 1 2", LineKind::LinePoint},
      {"ARCP 1 2", LineKind::ArcPoint},
      {"ARCP", LineKind::ArcPoint},
      {"ARCPX 1 2", LineKind::Other},
      {"ARCP\t1 2", LineKind::Other},
      {" ARCP 1 2", LineKind::Other},
      {"arcp 1 2", LineKind::Other},
      // Everything else.
      {"ETOP", LineKind::Other},
      {"SCNT", LineKind::Other},
      {"TAB", LineKind::Other},
      {"", LineKind::Other},
  };
  for (const auto& [line, kind] : cases) {
    EXPECT_EQ(classifyLine(line), kind) << '"' << line << '"';
  }
}

struct TokenCase {
  std::string line;
  std::string keyword, first, second;
};

TEST(SplitVertexLine, OnlyBlanksSeparateAndTheRestIsTrimmed) {
  const TokenCase cases[] = {
      {"LIPT 2589496.830 1220839.546", "LIPT", "2589496.830", "1220839.546"},
      {"STPT   12.5  7.25", "STPT", "12.5", "7.25"},
      {"ARCP 1 2 3", "ARCP", "1", "2"},  // a third coordinate is ignored
      {"LIPT 1 2   ", "LIPT", "1", "2"},
      {"LIPT 1 2\r", "LIPT", "1", "2"},
      {"LIPT", "LIPT", "", ""},
      {"LIPT ", "LIPT", "", ""},
      {"LIPT 1", "LIPT", "1", ""},
      {"", "", "", ""},
      // A leading blank gives an empty keyword; the keyword becomes the first coordinate.
      {" LIPT 1 2", "", "LIPT", "1"},
      // A tab does not separate tokens but is trimmed at both ends of the rest.
      {"LIPT\t1 2", "LIPT\t1", "2", ""},
      {"LIPT 1\t2 3", "LIPT", "1\t2", "3"},
      {"LIPT \t1 \t2", "LIPT", "1", "2"},
      {"LIPT 1.50 2.0", "LIPT", "1.50", "2.0"},  // text, never numbers
  };
  for (const auto& c : cases) {
    const Vertex vertex = splitVertexLine(c.line);
    EXPECT_EQ(vertex.keyword, c.keyword) << '"' << c.line << '"';
    EXPECT_EQ(vertex.first, c.first) << '"' << c.line << '"';
    EXPECT_EQ(vertex.second, c.second) << '"' << c.line << '"';
  }
}

TEST(SplitVertexLine, TheArcTestLooksAtTheWholeKeywordToken) {
  EXPECT_TRUE(isArcPoint(splitVertexLine("ARCP 1 2")));
  EXPECT_TRUE(isArcPoint(splitVertexLine("ARCP   1 2")));
  EXPECT_FALSE(isArcPoint(splitVertexLine("ARCPX 1 2")));
  EXPECT_FALSE(isArcPoint(splitVertexLine("ARCP\t1 2")));
  EXPECT_FALSE(isArcPoint(splitVertexLine(" ARCP 1 2")));
  EXPECT_FALSE(isArcPoint(splitVertexLine("LIPT 1 2")));
}

TEST(SplitVertexLine, VerticesCoincideByBothCoordinatesAsText) {
  const Vertex a = splitVertexLine("STPT 1.0 2.0");
  EXPECT_TRUE(coincide(a, splitVertexLine("ARCP  1.0 2.0")));  // keywords do not count
  EXPECT_FALSE(coincide(a, splitVertexLine("STPT 1.00 2.0")));
  EXPECT_FALSE(coincide(a, splitVertexLine("STPT 2.0 1.0")));
}

TEST(LastAttribute, IsTheTextAfterTheLastBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {"OBJE 43151 @", "@"}, {"OBJE 2443", "2443"}, {"OBJE 1 2 Limite", "Limite"},
      {"OBJE", "OBJE"},      {"OBJE 1 @ ", ""},     {"OBJE 1\t@", "1\t@"},
      {"OBJE 1  x", "x"},
  };
  for (const auto& [line, attribute] : cases) EXPECT_EQ(lastAttribute(line), attribute) << line;
}

}  // namespace
}  // namespace orvanto::geometry
