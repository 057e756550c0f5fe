/*
 * Tests how boundary lines of a table body are split into text tokens and gathered in a
 * BoundaryLineStore. Two free functions, SplitVertexLine and LastAttribute, are checked first on
 * single lines. The store tests then write small CR LF files to a scratch directory and read them
 * back through a LineReader. In each of them the caller reads the object line itself and passes it
 * in, and the store reads on from there. Reference lines accumulate together with their end
 * points, while the mutation side holds one line at a time.
 */
#include "geometry/boundary_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "support/test_files.h"

namespace orvanto::geometry {
namespace {

using testing::crlf;
using testing::ScratchDir;

struct TokenCase {
  std::string line;
  std::string keyword, c1, c2;
};

TEST(SplitVertexLine, OnlyBlanksSeparateAndTheRestIsTrimmed) {
  // Traced for "LIPT \t1 \t2": the first blank ends the keyword, the rest "\t1 \t2" is trimmed to
  // "1 \t2", its first blank ends "1", and the remaining "\t2" is trimmed to "2".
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
    const PtT pt = SplitVertexLine(c.line);
    // The quotes around the line make leading and trailing white space visible in a failure
    // message.
    EXPECT_EQ(pt.strKeyword, c.keyword) << '"' << c.line << '"';
    EXPECT_EQ(pt.strC1, c.c1) << '"' << c.line << '"';
    EXPECT_EQ(pt.strC2, c.c2) << '"' << c.line << '"';
  }
}

TEST(LastAttribute, IsTheTextAfterTheLastBlank) {
  // With a trailing blank, as in "OBJE 1 @ ", nothing follows the last blank, so the attribute is
  // empty. Without a blank the whole line is the attribute.
  const std::pair<std::string, std::string> cases[] = {
      {"OBJE 43151 @", "@"}, {"OBJE 2443", "2443"}, {"OBJE 1 2 Limite", "Limite"},
      {"OBJE", "OBJE"},      {"OBJE 1 @ ", ""},     {"OBJE 1\t@", "1\t@"},
      {"OBJE 1  x", "x"},
  };
  for (const auto& [line, attribute] : cases) EXPECT_EQ(LastAttribute(line), attribute) << line;
}

// Reads the reference lines of a table body with ReadOriginalPolyline, as the
// reconciliation does: every line that begins with "OBJE" starts one.
void loadReferenceLines(BoundaryLineStore& store, const std::string& path) {
  // A 7-byte buffer is shorter than most of the lines read here, so they span several refills.
  platform::LineReader reader(path, 7);
  std::string line;
  while (reader.readLine(line)) {
    // The call reads on through the line's "ELIN" and overwrites `line`, so the next turn starts
    // after that boundary line.
    if (line.rfind("OBJE", 0) == 0) store.ReadOriginalPolyline(reader, line);
  }
}

// Joins each vertex as "keyword|c1|c2", so that one vector comparison checks count, order and
// text, and an empty token still shows.
std::vector<std::string> vertices(const BoundaryLineStore& store, const PolylineT& line) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < line.nPt; ++k) {
    const PtT pt = store.refVertex(line, k);
    out.push_back(std::string(pt.strKeyword) + "|" + std::string(pt.strC1) + "|" +
                  std::string(pt.strC2));
  }
  return out;
}

// Lists the end points by index, which makes the order in which they were stored part of the
// expectation.
std::vector<std::string> endPoints(const BoundaryLineStore& store) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < store.endPointCount(); ++i) {
    const PtT pt = store.endPoint(i);
    out.push_back(std::string(pt.strC1) + "|" + std::string(pt.strC2));
  }
  return out;
}

TEST(ReadOriginalPolyline, StoresLinesAndTheirDistinctEndPointsInTheOrderMet) {
  ScratchDir dir;
  const std::string path =
      dir.write("original.itf", crlf({
                                    "OBJE 1 Limite @ ",  // trailing blank removed: attribute "@"
                                    "STPT 1.0 1.0",
                                    "LIPT   2.0  2.0",
                                    "LIPT 3.0 3.0",
                                    "ELIN",
                                    "OBJE 2 x",  // ends where line 1 ends: no new end point for it
                                    "STPT 9.0 9.0",
                                    "LIPT 3.0 3.0",
                                    "ELIN",
                                    "OBJE 3 ring",  // closed: one end point
                                    "STPT 5.0 5.0",
                                    "LIPT 6.0 5.0",
                                    "LIPT 6.0 6.0",
                                    "ARCP 5.5 5.9",
                                    "LIPT 5.0 5.0",
                                    "ELIN",
                                    "OBJE 4 y",  // no vertices: kept, not closed, no end point
                                    "ELIN",
                                    "OBJE 5 z",  // differs from an end point by a trailing zero
                                    "STPT 1.00 1.0",
                                    "LIPT 3.0 3.0",
                                    "ELIN",
                                }));
  BoundaryLineStore store;
  loadReferenceLines(store, path);

  // The indexed accesses below need all five lines, so a wrong count stops the test here.
  ASSERT_EQ(store.refLineCount(), 5u);
  const PolylineT& l1 = store.refLine(0);
  EXPECT_EQ(store.refLastAttr(l1), "@");
  EXPECT_EQ(vertices(store, l1),
            (std::vector<std::string>{"STPT|1.0|1.0", "LIPT|2.0|2.0", "LIPT|3.0|3.0"}));
  EXPECT_FALSE(l1.bClosed);

  const PolylineT& l3 = store.refLine(2);
  EXPECT_EQ(store.refLastAttr(l3), "ring");
  EXPECT_EQ(l3.nPt, 5u);
  // Index 3 is the fourth vertex of the ring, after one STPT and two LIPT.
  EXPECT_EQ(vertices(store, l3)[3], "ARCP|5.5|5.9");
  // The first vertex is a STPT and the last a LIPT, both at 5.0 5.0: closing depends on the
  // coordinates, not on the keyword.
  EXPECT_TRUE(l3.bClosed);

  const PolylineT& l4 = store.refLine(3);
  EXPECT_EQ(l4.nPt, 0u);
  EXPECT_FALSE(l4.bClosed);
  EXPECT_EQ(store.refLastAttr(l4), "y");

  EXPECT_EQ(endPoints(store),
            (std::vector<std::string>{"1.0|1.0", "3.0|3.0", "9.0|9.0", "5.0|5.0", "1.00|1.0"}));
  EXPECT_TRUE(store.HasEndPoint("9.0", "9.0"));
  EXPECT_FALSE(store.HasEndPoint("2.0", "2.0"));  // an inner vertex
  EXPECT_FALSE(store.HasEndPoint("1.0", "9.0"));  // coordinates of two different points
  // Coordinates are compared as text, so "1" does not find the stored "1.0".
  EXPECT_FALSE(store.HasEndPoint("1", "1.0"));
}

TEST(ReadOriginalPolyline, LeavesTheLastLineReadInItsArgument) {
  ScratchDir dir;
  const std::string path =
      dir.write("original.itf", crlf({"OBJE 1 a", "STPT 1 1", "ELIN", "next", "OBJE 2 b",
                                      "STPT 2 2", "LIPT 3 3"}));  // cut off: no "ELIN"
  platform::LineReader reader(path);
  BoundaryLineStore store;
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  store.ReadOriginalPolyline(reader, line);
  // A caller's loop can rely on this: the argument no longer begins with "OBJE", and the reader
  // stands just after the "ELIN".
  EXPECT_EQ(line, "ELIN");
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "next");
  ASSERT_TRUE(reader.readLine(line));
  store.ReadOriginalPolyline(reader, line);
  // At the end of the file the argument is left empty, which tells a cut-off line from one ended
  // by "ELIN".
  EXPECT_EQ(line, "");
  ASSERT_EQ(store.refLineCount(), 2u);
  EXPECT_EQ(store.refLine(1).nPt, 2u);    // the vertices read before the end of the file
  EXPECT_TRUE(store.refLine(0).bClosed);  // one vertex: first and last coincide
}

TEST(ReadMutationPolyline, KeepsTheAttributeUntrimmedAndHoldsOneLine) {
  ScratchDir dir;
  const std::string path =
      dir.write("mutation.itf", crlf({"OBJE 1 @ ", "STPT 1 1", "LIPT 2 2", "LIPT 1 1", "ELIN",
                                      "OBJE 2 b", "STPT 4 4", "LIPT 5 5", "ELIN"}));
  platform::LineReader reader(path, 3);
  BoundaryLineStore store;
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  store.ReadMutationPolyline(reader, line);
  EXPECT_EQ(line, "ELIN");
  // The blank at the end of "OBJE 1 @ " is kept, so the text after the last blank is empty.
  // ReadOriginalPolyline trims first and would give "@" for the same line.
  EXPECT_EQ(store.mutLastAttr(), "");
  EXPECT_EQ(store.mutLine().nPt, 3u);
  EXPECT_TRUE(store.mutLine().bClosed);
  // Reading a mutation line adds no end points, which come from reference lines alone.
  EXPECT_EQ(store.endPointCount(), 0u);

  ASSERT_TRUE(reader.readLine(line));
  store.ReadMutationPolyline(reader, line);
  EXPECT_EQ(store.mutLastAttr(), "b");
  // Two vertices, not five: the second line replaces the first instead of being appended to it.
  EXPECT_EQ(store.mutLine().nPt, 2u);
  EXPECT_FALSE(store.mutLine().bClosed);
  EXPECT_EQ(store.mutVertex(1).strC1, "5");
  EXPECT_EQ(store.refLineCount(), 0u);
}

TEST(ReadMutationPolyline, ALineWithoutVerticesIsAnError) {
  ScratchDir dir;
  // Both ways to have no vertices: "ELIN" directly after the object line, and a file that ends
  // there.
  for (const std::string& content : {crlf({"OBJE 1 a", "ELIN"}), crlf({"OBJE 1 a"})}) {
    // Both turns write the same file name. The reader of the first turn is destroyed at the end of
    // the loop body, before the file is written again.
    const std::string path = dir.write("mutation.itf", content);
    platform::LineReader reader(path);
    BoundaryLineStore store;
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    // Unlike here, ReadOriginalPolyline accepts a line without vertices and stores it with a count
    // of 0.
    EXPECT_THROW(store.ReadMutationPolyline(reader, line), InputError);
  }
}

}  // namespace
}  // namespace orvanto::geometry
