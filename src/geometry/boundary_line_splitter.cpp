#include "geometry/boundary_line_splitter.h"

#include <algorithm>
#include <charconv>

#include "geometry/line_kinds.h"

namespace orvanto::geometry {

NewObjects BoundaryLineSplitter::writeVertexLines(platform::LineWriter& output,
                                                  const MutationLine& line,
                                                  const BoundaryLineStore& store,
                                                  std::string_view objectLine, SplitPolicy policy) {
  const std::int64_t first = m_nextObjectNumber;
  const std::span<const std::string_view> vertexLines = line.line().vertexLines;
  const std::size_t count = vertexLines.size();
  const bool splits = policy == SplitPolicy::AtEndPoints && store.endPointCount() > 0;
  m_cuts.clear();
  for (std::size_t k = 0; k < count; ++k) {
    if (splits && k >= 1 && k + 2 <= count && store.isEndPoint(line, k)) {
      cutAt(output, vertexLines[k], objectLine);
      m_cuts.push_back(k);
    } else {
      output.writeLine(vertexLines[k]);
    }
  }
  return {first, static_cast<std::size_t>(m_nextObjectNumber - first)};
}

void BoundaryLineSplitter::cutAt(platform::LineWriter& output, std::string_view vertexLine,
                                 std::string_view objectLine) {
  // The current line ends at this vertex ...
  output.writeLine(vertexLine);
  output.writeLine(kEndOfLineKeyword);
  // ... and a new object starts here: its identifier is the new number followed by the
  // current identifier, its attributes those of the current object line as written (the
  // object line after its first five characters, "OBJE "); its first vertex line is this
  // one with "STPT" in place of its first four characters.
  char number[24];
  const auto converted = std::to_chars(number, number + sizeof number, m_nextObjectNumber);
  ++m_nextObjectNumber;
  output.write(kObjectKeyword);
  output.write(" ");
  output.write(std::string_view(number, static_cast<std::size_t>(converted.ptr - number)));
  output.writeLine(objectLine.substr(std::min<std::size_t>(5, objectLine.size())));
  output.write(kStartPointKeyword);
  output.writeLine(vertexLine.substr(std::min<std::size_t>(4, vertexLine.size())));
}

}  // namespace orvanto::geometry
