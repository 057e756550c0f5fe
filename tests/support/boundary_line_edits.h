#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The boundary lines of an area-geometry table as text, and the edits a mutation makes to
// them, for the generated file pairs of the whole-file tests.
namespace orvanto::testing {

// One boundary line: its object line and its vertex lines, without the closing "ELIN".
struct TextBoundaryLine {
  std::string objectLine;
  std::vector<std::string> vertexLines;
};

// The body of an area-geometry table (the lines between "TABL" and "ETAB") as boundary
// lines. Throws std::runtime_error for a line outside a boundary line or a boundary line
// without "ELIN": the tables this is used on are well formed.
std::vector<TextBoundaryLine> boundaryLinesOf(const std::vector<std::string>& body);

// Appends the lines of `lines` to a table body, each boundary line closed by "ELIN" and
// every line followed by `lineEnd`.
void appendBody(const std::vector<TextBoundaryLine>& lines, const std::string& lineEnd,
                std::string& body);

// What a mutation may do to a boundary line of the original.
enum class LineEdit {
  MoveVertex,     // a vertex gets other coordinates
  InsertVertex,   // one vertex more
  Reverse,        // the vertices in the opposite order
  RestartRing,    // a ring started at another vertex
  Split,          // cut in two at an inner vertex, the second piece a new object
  Join,           // joined with the next line
  Remove,         // left out
  MarkUndefined,  // "@" as the last attribute
  AddLine,        // a new line beside it
};
inline constexpr std::size_t kLineEditCount = 9;

// Edits the boundary lines of a table as a surveyor's mutation would, with a seeded random
// source: the same source state gives the same edits.
class BoundaryLineEditor {
 public:
  // New objects get identifiers counted up from `firstNewIdentifier`.
  BoundaryLineEditor(std::mt19937_64& random, std::uint64_t firstNewIdentifier);

  // The mutation's lines made from the original's: about `share` of them edited, each with
  // one edit that fits it (a ring, an inner vertex to split at, a next line to join);
  // the others as they are.
  std::vector<TextBoundaryLine> edit(std::vector<TextBoundaryLine> lines, double share);

  // How many edits of each kind were made, by LineEdit.
  const std::array<std::size_t, kLineEditCount>& counts() const { return m_counts; }

 private:
  struct Vertex {
    std::string keyword;
    std::string c1;
    std::string c2;
    std::string rest;  // whatever follows the second coordinate, with its blank
  };

  static Vertex parse(const std::string& vertexLine);
  static std::string render(const Vertex& vertex);
  std::string nearby(const std::string& coordinate);
  std::string newObjectLine(const std::string& objectLine);
  bool apply(LineEdit edit, std::vector<TextBoundaryLine>& lines, std::size_t& at,
             std::vector<TextBoundaryLine>& out);

  std::mt19937_64& m_random;
  std::uint64_t m_nextIdentifier;
  std::array<std::size_t, kLineEditCount> m_counts{};
};

}  // namespace orvanto::testing
