#include "geometry/line_kinds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "geometry/plain_vertex_line.h"
#include "geometry/text_hash.h"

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
      // The ends of a line, a table, a topic, the model and the transfer: the whole line is
      // the keyword.
      {"ELIN", LineKind::EndOfLine},
      {"ETAB", LineKind::EndOfTable},
      {"ETAB ", LineKind::Other},
      {"ELIN\r", LineKind::Other},
      {" ETAB", LineKind::Other},
      {"ETABX", LineKind::Other},
      {"ETOP", LineKind::EndOfTopic},
      {"EMOD", LineKind::EndOfModel},
      {"ENDE", LineKind::EndOfTransfer},
      {"ENDE ", LineKind::Other},
      {"ETOPIC", LineKind::Other},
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

// The token rule written out plainly, as a reference for the split of any line.
Vertex splitPlainly(const std::string& line, std::string& storage) {
  auto isWhite = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  auto trim = [&](std::string text) {
    while (!text.empty() && isWhite(text.back())) text.pop_back();
    std::size_t begin = 0;
    while (begin < text.size() && isWhite(text[begin])) ++begin;
    return text.substr(begin);
  };
  std::size_t blank = line.find(' ');
  const std::string keyword = line.substr(0, blank);
  std::string rest = blank == std::string::npos ? std::string() : trim(line.substr(blank + 1));
  blank = rest.find(' ');
  const std::string first = rest.substr(0, blank);
  rest = blank == std::string::npos ? std::string() : trim(rest.substr(blank + 1));
  const std::string second = rest.substr(0, rest.find(' '));
  storage = keyword + first + second;
  const std::string_view all = storage;
  return {all.substr(0, keyword.size()), all.substr(keyword.size(), first.size()),
          all.substr(keyword.size() + first.size())};
}

// Lines of every length around the widths that the plain form scans at once, from bytes
// that matter to the rule: blanks, the other white space, digits, points, letters.
TEST(SplitVertexLine, EveryLineSplitsAsThePlainRuleSaysWhateverItsLength) {
  std::mt19937 random(20240611);
  const std::string alphabet = "  \t\r\v\f\n0123456789.-ALIPTSR";
  const std::string plainForms[] = {"LIPT 2600123.456 1200456.789", "STPT 1 2", "X 1.0 2.0"};
  int plainSplits = 0;
  for (int round = 0; round < 60000; ++round) {
    std::string line;
    if (round % 3 == 0) {
      // A plain line, lengthened or changed at one byte.
      line = plainForms[static_cast<std::size_t>(round) % 3];
      const std::size_t grow = random() % 60;
      line.insert(line.find(' ') + 1, std::string(grow, '7'));
      line[random() % line.size()] = alphabet[random() % alphabet.size()];
    } else {
      const std::size_t length = random() % 80;
      for (std::size_t i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
    }
    std::string storage;
    const Vertex expected = splitPlainly(line, storage);
    const Vertex actual = splitVertexLine(line);
    ASSERT_EQ(actual.keyword, expected.keyword) << '"' << line << '"';
    ASSERT_EQ(actual.first, expected.first) << '"' << line << '"';
    ASSERT_EQ(actual.second, expected.second) << '"' << line << '"';
    Vertex plainVertex;
    if (plain::splitPlainVertexLine(line, plainVertex)) {
      ++plainSplits;
      // The plain form's coordinates stand side by side: their pair is viewed in place.
      EXPECT_EQ(plainVertex.second.data(), plainVertex.first.data() + plainVertex.first.size() + 1);
    }
  }
  EXPECT_GT(plainSplits, 10000);
}

// The key of a point is that of its pair as one text, whether the coordinates stand side
// by side in a line or apart.
TEST(HashPoint, IsTheHashOfTheCoordinatePair) {
  const std::string line = "LIPT 2600123.456 1200456.789";
  const Vertex inPlace = splitVertexLine(line);
  const std::string apart = "LIPT   2600123.456  1200456.789";
  const Vertex spread = splitVertexLine(apart);
  const std::uint64_t expected = hashPair("2600123.456 1200456.789");
  EXPECT_EQ(hashPoint(inPlace.first, inPlace.second), expected);
  EXPECT_EQ(hashPoint(spread.first, spread.second), expected);
  EXPECT_EQ(hashPoint("2600123.456", "1200456.789"), expected);
  const std::string longFirst(300, '1');
  EXPECT_EQ(hashPoint(longFirst, "2"), hashPair(longFirst + " 2"));
  EXPECT_NE(hashPoint("2600123.456", "1200456.78"), expected);
  EXPECT_NE(hashPoint("1200456.789", "2600123.456"), expected);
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
