/*
 * Loads table bodies from scratch files into a BoundaryLineStore and checks what it then holds:
 * the reference lines, their distinct end points, and the candidates it offers for a line of a
 * mutation file. The path is LineReader to BoundaryLineReader to either the store, which takes a
 * whole table at once, or a MutationLine, which takes one line at a time. Coordinates are compared
 * as text throughout, so "1.0" and "1.00" are different points. Further tests cover reuse of a
 * store by a second load, clearing it and releasing its memory.
 */
#include "geometry/boundary_line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/input_error.h"
#include "platform/line_reader.h"
#include "support/test_files.h"

namespace orvanto::geometry {
namespace {

using testing::crlf;
using testing::ScratchDir;

// End points carry no keyword, so their text starts with the bar, as in "|1.0|1.0".
std::string joined(const Vertex& vertex) {
  return std::string(vertex.keyword) + "|" + std::string(vertex.first) + "|" +
         std::string(vertex.second);
}

std::vector<std::string> vertices(const BoundaryLineStore& store, const ReferenceLine& line) {
  std::vector<Vertex> out;
  store.vertices(line, out);
  std::vector<std::string> texts;
  for (const Vertex& vertex : out) texts.push_back(joined(vertex));
  return texts;
}

std::vector<std::string> endPoints(const BoundaryLineStore& store) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < store.endPointCount(); ++i) out.push_back(joined(store.endPoint(i)));
  return out;
}

// Loads the store from a table body, read through a small buffer.
void load(BoundaryLineStore& store, const std::string& path) {
  // Both readers are gone when this returns, while the tests go on using the store: what it holds
  // must not point into them. The buffer is shorter than most lines, so lines are pieced together
  // across refills.
  platform::LineReader lines(path, 7);
  BoundaryLineReader reader(lines);
  store.load(reader);
}

TEST(BoundaryLineStore, HoldsTheLinesAndTheirDistinctEndPointsInTheOrderMet) {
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
  load(store, path);

  // Stops the test here if lines are missing, since the indexes used below would then be out of
  // range.
  ASSERT_EQ(store.referenceLineCount(), 5u);
  const ReferenceLine& l1 = store.referenceLine(0);
  EXPECT_EQ(store.lastAttribute(l1), "@");
  EXPECT_EQ(vertices(store, l1),
            (std::vector<std::string>{"STPT|1.0|1.0", "LIPT|2.0|2.0", "LIPT|3.0|3.0"}));
  EXPECT_FALSE(l1.closed);

  const ReferenceLine& l3 = store.referenceLine(2);
  EXPECT_EQ(store.lastAttribute(l3), "ring");
  EXPECT_EQ(l3.vertexCount, 5u);
  // The keyword is kept with the vertex, so an arc point can still be told from a straight one.
  EXPECT_EQ(vertices(store, l3)[3], "ARCP|5.5|5.9");
  EXPECT_TRUE(l3.closed);

  const ReferenceLine& l4 = store.referenceLine(3);
  // A line without vertices keeps its place, so the index of a reference line is its position
  // among the table's boundary lines.
  EXPECT_EQ(l4.vertexCount, 0u);
  EXPECT_FALSE(l4.closed);
  EXPECT_EQ(store.lastAttribute(l4), "y");

  EXPECT_EQ(endPoints(store), (std::vector<std::string>{"|1.0|1.0", "|3.0|3.0", "|9.0|9.0",
                                                        "|5.0|5.0", "|1.00|1.0"}));
  EXPECT_TRUE(store.isEndPoint("9.0", "9.0"));
  EXPECT_FALSE(store.isEndPoint("2.0", "2.0"));  // an inner vertex
  EXPECT_FALSE(store.isEndPoint("1.0", "9.0"));  // coordinates of two different points
  // Equal as a number but not as text, so it is not found.
  EXPECT_FALSE(store.isEndPoint("1", "1.0"));
}

TEST(BoundaryLineStore, KeepsTheVerticesOfALineCutOffByTheEndOfTheFile) {
  ScratchDir dir;
  const std::string path =
      dir.write("original.itf", crlf({"OBJE 1 a", "STPT 1 1", "ELIN", "next", "OBJE 2 b",
                                      "STPT 2 2", "LIPT 3 3"}));  // cut off: no "ELIN"
  BoundaryLineStore store;
  load(store, path);
  // The stray "next" between the two objects is passed over and does not count as a line.
  ASSERT_EQ(store.referenceLineCount(), 2u);
  EXPECT_EQ(store.referenceLine(1).vertexCount, 2u);  // the vertices read before the end
  EXPECT_TRUE(store.referenceLine(0).closed);         // one vertex: first and last coincide
}

// A table of many lines, so that the vertex store spans several blocks and the hash
// indexes grow: line i runs from (i, 0) over (i, 1) to (i + 1, 0).
std::vector<std::string> longTable(int lines) {
  std::vector<std::string> body;
  for (int i = 0; i < lines; ++i) {
    // The last vertex of line i is written exactly like the first vertex of line i + 1, so
    // neighbours share an end point and n lines have n + 1 distinct ones.
    body.insert(body.end(),
                {"OBJE " + std::to_string(i) + " a", "STPT " + std::to_string(i) + ".000 0.000",
                 "LIPT " + std::to_string(i) + ".000 1.000",
                 "LIPT " + std::to_string(i + 1) + ".000 0.000", "ELIN"});
  }
  return body;
}

std::string lines(const std::vector<std::string>& body) {
  std::string bytes;
  for (const std::string& line : body) bytes += line + "\n";
  return bytes;
}

TEST(BoundaryLineStore, ALoadReplacesTheLastTableAndReusesItsStorage) {
  ScratchDir dir;
  const int count = 20000;
  BoundaryLineStore store;
  load(store, dir.write("large.itf", lines(longTable(count))));
  ASSERT_EQ(store.referenceLineCount(), static_cast<std::size_t>(count));
  // 20000 chained lines have 20001 end points; a higher count would mean that a shared point was
  // entered twice, for instance after an index had grown.
  EXPECT_EQ(store.endPointCount(), static_cast<std::size_t>(count + 1));
  // Samples the first and last line and some between, so that vertices from different parts of the
  // storage are read back.
  for (int i : {0, 1, 4999, 12345, count - 1}) {
    const ReferenceLine& line = store.referenceLine(static_cast<std::size_t>(i));
    EXPECT_EQ(vertices(store, line)[1], "LIPT|" + std::to_string(i) + ".000|1.000");
    EXPECT_TRUE(store.isEndPoint(std::to_string(i) + ".000", "0.000"));
    // The middle vertex of the line, which must not get into the index of end points.
    EXPECT_FALSE(store.isEndPoint(std::to_string(i) + ".000", "1.000"));
  }

  // Loaded without a clear() in between: load() itself has to drop the earlier table.
  load(store, dir.write("small.itf", crlf({"OBJE 1 b", "STPT 7 7", "LIPT 8 8", "ELIN"})));
  ASSERT_EQ(store.referenceLineCount(), 1u);
  EXPECT_EQ(store.lastAttribute(store.referenceLine(0)), "b");
  EXPECT_EQ(vertices(store, store.referenceLine(0)),
            (std::vector<std::string>{"STPT|7|7", "LIPT|8|8"}));
  EXPECT_EQ(endPoints(store), (std::vector<std::string>{"|7|7", "|8|8"}));
  // This was the first end point of the large table; finding it now would mean that the index
  // still held old entries.
  EXPECT_FALSE(store.isEndPoint("0.000", "0.000"));

  store.clear();
  EXPECT_EQ(store.referenceLineCount(), 0u);
  EXPECT_FALSE(store.isEndPoint("7", "7"));
}

// A store gives back all its memory, whatever kinds of line it held: the read-ahead of the
// original's tables relies on a released store counting nothing.
TEST(BoundaryLineStore, ReleasingTheMemoryLeavesNothingHeld) {
  ScratchDir dir;
  // An empty table, an open line, a ring, a line without vertices, and a table long enough to make
  // the storage grow.
  const std::vector<std::vector<std::string>> tables = {
      {},
      {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "ELIN"},
      {"OBJE 1 ring", "STPT 1 1", "LIPT 2 1", "LIPT 2 2", "LIPT 1 1", "ELIN"},
      {"OBJE 1 none", "ELIN"},
      longTable(3000),
  };
  for (const std::vector<std::string>& table : tables) {
    // A new store for each table, so that memory left over from one cannot be blamed on the next.
    BoundaryLineStore store;
    load(store, dir.write("table.itf", lines(table)));
    store.releaseMemory();
    EXPECT_EQ(store.bytesHeld(), 0u) << lines(table);
    EXPECT_EQ(store.referenceLineCount(), 0u);
  }
}

// The boundary lines of a mutation file, one at a time.
class MutationLines {
 public:
  explicit MutationLines(const std::string& path) : m_lines(path, 3), m_reader(m_lines) {}
  // Returns the same MutationLine each time, so the next call overwrites what an earlier reference
  // shows; finish with one line before asking for another. Running out of lines throws a
  // runtime_error, and a line without vertices makes assign() throw an InputError.
  const MutationLine& next() {
    const BoundaryLine* line = m_reader.next();
    if (line == nullptr) throw std::runtime_error("no more boundary lines");
    m_line.assign(*line);
    return m_line;
  }

 private:
  // Declared before the reader, which is constructed on it: members are initialised in the order
  // of declaration.
  platform::LineReader m_lines;
  BoundaryLineReader m_reader;
  MutationLine m_line;
};

TEST(MutationLine, KeepsTheAttributeUntrimmed) {
  ScratchDir dir;
  const std::string path =
      dir.write("mutation.itf", crlf({"OBJE 1 @ ", "STPT 1 1", "LIPT 2 2", "LIPT 1 1", "ELIN",
                                      "OBJE 2 b", "STPT 4 4", "LIPT 5 5", "ELIN"}));
  BoundaryLineStore store;
  MutationLines lines(path);
  const MutationLine& first = lines.next();
  // With the trailing blank kept, the text after the last blank of "OBJE 1 @ " is empty. The store
  // trims that blank and would give "@" for the same line.
  EXPECT_EQ(first.lastAttribute(), "");
  EXPECT_EQ(first.vertexCount(), 3u);
  EXPECT_TRUE(first.closed());
  EXPECT_EQ(store.endPointCount(), 0u);

  const MutationLine& second = lines.next();
  EXPECT_EQ(second.lastAttribute(), "b");
  EXPECT_EQ(second.vertexCount(), 2u);
  EXPECT_FALSE(second.closed());
  EXPECT_EQ(second.vertices()[1].first, "5");
  EXPECT_EQ(store.referenceLineCount(), 0u);
}

TEST(MutationLine, ALineWithoutVerticesIsAnError) {
  ScratchDir dir;
  // With and without "ELIN": an object line cut off by the end of the file lacks vertices just the
  // same.
  for (const std::string& content : {crlf({"OBJE 1 a", "ELIN"}), crlf({"OBJE 1 a"})}) {
    MutationLines lines(dir.write("mutation.itf", content));
    try {
      lines.next();
      ADD_FAILURE() << "no error for " << content;
    } catch (const InputError& error) {
      EXPECT_EQ(error.kind(), InputError::Kind::BoundaryLineWithoutVertices);
      // The error carries the object line, so the message can name the boundary line concerned.
      EXPECT_EQ(error.objectLine(), "OBJE 1 a");
    }
  }
}

TEST(BoundaryLineStore, CandidatesAreTheLinesAtTheEndsAndTheFirstRingOfTheGroup) {
  ScratchDir dir;
  BoundaryLineStore store;
  load(store, dir.write("original.itf",
                        crlf({
                            "OBJE 0 a", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN",  //
                            "OBJE 1 a", "STPT 3 3", "LIPT 4 4", "ELIN",              // 2 vertices
                            "OBJE 2 a", "STPT 3 3", "LIPT 5 5", "LIPT 1 1", "ELIN",  //
                            "OBJE 3 r", "STPT 7 7", "LIPT 8 7", "LIPT 8 8", "LIPT 7 7", "ELIN",
                            "OBJE 4 a", "STPT 1 1", "LIPT 9 9", "LIPT 3 3", "ELIN",  //
                            "OBJE 5 r", "STPT 1 1", "LIPT 2 1", "LIPT 2 2", "LIPT 1 1", "ELIN",
                            "OBJE 6 q", "STPT 1 1", "LIPT 2 1", "LIPT 2 2", "LIPT 1 1", "ELIN",
                        })));
  struct Case {
    std::vector<std::string> line;
    std::vector<std::uint32_t> candidates;
  };
  const Case cases[] = {
      // Both ends listed: the lines with as many vertices, merged in file order.
      {{"OBJE m x", "STPT 1 1", "LIPT 6 6", "LIPT 3 3", "ELIN"}, {0, 2, 4}},
      {{"OBJE m x", "STPT 3 3", "LIPT 6 6", "LIPT 0 0", "ELIN"}, {0, 2, 4}},
      {{"OBJE m x", "STPT 3 3", "LIPT 0 0", "ELIN"}, {1}},
      // A ring of an attribute with a ring in the table: the lines at its start before the
      // group's first ring, then that ring.
      {{"OBJE m r", "STPT 1 1", "LIPT 5 1", "LIPT 5 5", "LIPT 1 1", "ELIN"}, {3}},
      {{"OBJE m q", "STPT 1 1", "LIPT 5 1", "LIPT 5 5", "LIPT 1 1", "ELIN"}, {5, 6}},
      {{"OBJE m q", "STPT 0 0", "LIPT 5 1", "LIPT 5 5", "LIPT 0 0", "ELIN"}, {6}},
      {{"OBJE m s", "STPT 1 1", "LIPT 5 1", "LIPT 5 5", "LIPT 1 1", "ELIN"}, {5, 6}},
      // Nothing at its ends.
      {{"OBJE m x", "STPT 50 50", "LIPT 60 60", "ELIN"}, {}},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (const std::string& line : c.line) bytes += line + "\n";
    MutationLines lines(dir.write("mutation.itf", bytes));
    const MutationLine& line = lines.next();
    // The 99 must be gone afterwards: candidates() replaces the contents of the vector and does
    // not append, which shows even where no candidate is expected.
    std::vector<std::uint32_t> candidates{99};
    store.candidates(line, candidates);
    EXPECT_EQ(candidates, c.candidates) << bytes;
  }
}

}  // namespace
}  // namespace orvanto::geometry
