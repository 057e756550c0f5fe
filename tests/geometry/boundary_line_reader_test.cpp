#include "geometry/boundary_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "support/test_files.h"

namespace orvanto::geometry {
namespace {

using testing::crlf;
using testing::ScratchDir;

// A boundary line copied out of the reader, with its vertices as "keyword|first|second".
struct Copied {
  std::string objectLine;
  std::vector<std::string> vertexLines;
  std::vector<std::string> vertices;
  std::string endLine;

  bool operator==(const Copied&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Copied& line) {
  out << '"' << line.objectLine << "\" [";
  for (const auto& vertexLine : line.vertexLines) out << " \"" << vertexLine << '"';
  return out << " ] \"" << line.endLine << '"';
}

Copied copy(const BoundaryLine& line) {
  Copied copied{std::string(line.objectLine), {}, {}, std::string(line.endLine)};
  for (const std::string_view vertexLine : line.vertexLines) {
    copied.vertexLines.emplace_back(vertexLine);
  }
  for (const Vertex& vertex : line.vertices) {
    copied.vertices.push_back(std::string(vertex.keyword) + "|" + std::string(vertex.first) + "|" +
                              std::string(vertex.second));
  }
  return copied;
}

// Every boundary line that the reader hands over, copied at once (each is valid only until
// the next one is read).
std::vector<Copied> readAll(BoundaryLineReader& reader) {
  std::vector<Copied> lines;
  while (const BoundaryLine* line = reader.next()) lines.push_back(copy(*line));
  return lines;
}

const std::string kLongCoordinate(300, '7');

TEST(BoundaryLineReader, HandsOverWholeLinesAsReadWhateverTheBufferSize) {
  ScratchDir dir;
  const std::string path =
      dir.write("table.itf", crlf({
                                 "",
                                 "OBJE 1 Limite @ ",
                                 "STPT 1.0 1.0",
                                 "LIPT   2.0  2.0 ",
                                 "ELIN",
                                 "stray line",
                                 " OBJE 9 x",  // not an object line: passed over with its vertices
                                 "LIPT 9 9",
                                 "ELIN",
                                 "OBJE 2 y",
                                 "ARCP 5 " + kLongCoordinate,
                                 "ETAB",  // inside a boundary line it is read like a vertex line
                                 "LIPT 6 6",
                                 "ELIN",
                                 "OBJE 3 z",  // no vertices
                                 "ELIN",
                                 "ETAB",
                                 "TABL Next",
                             }));
  const std::vector<Copied> expected{
      {"OBJE 1 Limite @ ",
       {"STPT 1.0 1.0", "LIPT   2.0  2.0 "},
       {"STPT|1.0|1.0", "LIPT|2.0|2.0"},
       "ELIN"},
      {"OBJE 2 y",
       {"ARCP 5 " + kLongCoordinate, "ETAB", "LIPT 6 6"},
       {"ARCP|5|" + kLongCoordinate, "ETAB||", "LIPT|6|6"},
       "ELIN"},
      {"OBJE 3 z", {}, {}, "ELIN"},
  };
  for (const std::size_t bufferSize : {std::size_t{3}, std::size_t{7}, std::size_t{64},
                                       platform::LineReader::kDefaultBufferSize}) {
    platform::LineReader lines(path, bufferSize);
    BoundaryLineReader reader(lines);
    EXPECT_EQ(readAll(reader), expected) << "buffer " << bufferSize;
    // The table's "ETAB" line is read, nothing after it.
    std::string next;
    ASSERT_TRUE(lines.readLine(next));
    EXPECT_EQ(next, "TABL Next");
  }
}

TEST(BoundaryLineReader, StandsAfterTheEndOfEachLine) {
  ScratchDir dir;
  const std::string path =
      dir.write("table.itf", crlf({"OBJE 1 a", "STPT 1 1", "ELIN", "next", "OBJE 2 b"}));
  platform::LineReader lines(path, 5);
  BoundaryLineReader reader(lines);
  ASSERT_NE(reader.next(), nullptr);
  std::string next;
  ASSERT_TRUE(lines.readLine(next));
  EXPECT_EQ(next, "next");
}

TEST(BoundaryLineReader, TheEndOfTheFileEndsALineAndTheTable) {
  ScratchDir dir;
  struct Case {
    std::string bytes;
    std::vector<Copied> expected;
  };
  const Case cases[] = {
      // Cut off before "ELIN", the last line without a line end: the end line is empty.
      {"OBJE 1 a\nSTPT 1 1\nLIPT 2 2",
       {{"OBJE 1 a", {"STPT 1 1", "LIPT 2 2"}, {"STPT|1|1", "LIPT|2|2"}, ""}}},
      {"OBJE 1 a\r\n", {{"OBJE 1 a", {}, {}, ""}}},
      // A table without "ETAB".
      {"OBJE 1 a\nSTPT 1 1\nELIN\n", {{"OBJE 1 a", {"STPT 1 1"}, {"STPT|1|1"}, "ELIN"}}},
      {"stray\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    platform::LineReader lines(dir.write("table.itf", c.bytes), 4);
    BoundaryLineReader reader(lines);
    EXPECT_EQ(readAll(reader), c.expected) << c.bytes;
    EXPECT_EQ(reader.next(), nullptr) << c.bytes;
  }
}

}  // namespace
}  // namespace orvanto::geometry
