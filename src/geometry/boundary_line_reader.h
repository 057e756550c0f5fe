#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/line_kinds.h"
#include "platform/line_reader.h"

namespace orvanto::geometry {

// One boundary line of an area-geometry table as it stands in the file: its object line,
// its vertex lines (keyword and two coordinates each) and the line "ELIN" that ends it.
struct BoundaryLine {
  std::string_view objectLine;                    // the OBJE line, as read
  std::span<const std::string_view> vertexLines;  // the vertex lines, as read
  std::span<const Vertex> vertices;               // the same lines, split (splitVertexLine)
  std::string_view endLine;                       // "ELIN", or empty when the file ended before it
  std::int64_t objectLineNumber = 0;              // 1-based, in the file read
};
// Eight bytes can be read behind every vertex line of a BoundaryLine that a
// BoundaryLineReader hands over, so that a coordinate can be read eight bytes at once.

// Hands over the boundary lines of a table one at a time, in file order; nullptr at the end
// of the table. A line handed over stays valid until the next call.
class BoundaryLineSource {
 public:
  virtual const BoundaryLine* next() = 0;

 protected:
  ~BoundaryLineSource() = default;
};

// Reads the boundary lines of a table, one whole line at a time, from a line reader that
// stands inside the table's body.
class BoundaryLineReader final : public BoundaryLineSource {
 public:
  explicit BoundaryLineReader(platform::LineReader& lines) : m_lines(lines) {}
  BoundaryLineReader(const BoundaryLineReader&) = delete;
  BoundaryLineReader& operator=(const BoundaryLineReader&) = delete;

  // Reads on to the next boundary line: passes over lines that are not object lines, then
  // reads the object line and the vertex lines up to and including "ELIN", or up to the
  // end of the file. Returns nullptr, having read the table's "ETAB" line, at the end of
  // the table, or at the end of the file.
  //
  // The line handed over, and every view in it, is valid until the next call. It views a
  // copy that this reader keeps, so the line reader may refill its buffer meanwhile.
  const BoundaryLine* next() override;

  // Whether a table line stood among the lines read so far (a table whose "ETAB" is
  // missing runs on into the next one).
  bool metTableLine() const noexcept { return m_firstTableLine != 0; }
  // The number of the first such table line; 0 when there was none.
  std::int64_t firstTableLine() const noexcept { return m_firstTableLine; }

 private:
  void noteTableLine() noexcept {
    if (m_firstTableLine == 0) m_firstTableLine = m_lines.linesRead();
  }

  platform::LineReader& m_lines;
  BoundaryLine m_line;
  std::string m_bytes;              // the object line and the vertex lines, one after the other
  std::vector<std::size_t> m_ends;  // where each of them ends in m_bytes
  std::vector<std::string_view> m_vertexLines;
  std::vector<Vertex> m_vertices;
  std::int64_t m_firstTableLine = 0;
};

}  // namespace orvanto::geometry
