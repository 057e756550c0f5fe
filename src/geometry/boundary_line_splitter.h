#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/boundary_line_store.h"
#include "platform/line_writer.h"

namespace orvanto::geometry {

// Whether the boundary lines of a table are cut at the end points of its reference lines.
enum class SplitPolicy { AtEndPoints, Never };

// The objects that the cuts of one boundary line started: numbers first, first + 1, ...
struct NewObjects {
  std::int64_t first = 0;
  std::size_t count = 0;
};

// Writes the vertex lines of the mutation's boundary lines and cuts a line where one of
// its inner vertices is an end point of a reference line: the line ends at that vertex
// and a new object, with a new object number, starts there. The new numbers of a run are
// 999999, 1000000, ... in the order of the cuts, across all its tables.
class BoundaryLineSplitter {
 public:
  static constexpr std::int64_t kFirstObjectNumber = 999999;

  // Writes the vertex lines of `line` as read, each followed by its line end. With
  // SplitPolicy::AtEndPoints the line is cut at every vertex, neither its first nor its
  // last, that is an end point of `store`: after that vertex line come "ELIN", the new
  // object's line and the vertex line once more with "STPT" in place of its keyword. The
  // new object's line is "OBJE ", the new number and, directly after it, `objectLine` (the
  // current object line as written) without its first five characters. Returns the new
  // objects; cuts() tells where they start.
  NewObjects writeVertexLines(platform::LineWriter& output, const MutationLine& line,
                              const BoundaryLineStore& store, std::string_view objectLine,
                              SplitPolicy policy);

  // The indexes of the vertices where the last line written was cut, ascending.
  std::span<const std::size_t> cuts() const noexcept { return m_cuts; }

 private:
  void cutAt(platform::LineWriter& output, std::string_view vertexLine,
             std::string_view objectLine);

  std::int64_t m_nextObjectNumber = kFirstObjectNumber;
  std::vector<std::size_t> m_cuts;
};

}  // namespace orvanto::geometry
