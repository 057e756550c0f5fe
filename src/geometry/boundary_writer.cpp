#include "geometry/boundary_writer.h"

#include <charconv>

namespace orvanto::geometry {

bool BoundaryLineWriter::SplitAtEndPoint(platform::LineWriter& output, std::string_view line,
                                         const BoundaryLineStore& store, std::size_t vertex,
                                         std::string_view objeLine) {
  if (m_bNoSplit) return false;
  if (!store.MutVertexIsEndPoint(vertex)) return false;

  // The current line ends at this vertex ...
  output.writeLine(line);
  output.writeLine("ELIN");
  // ... and a new object starts here: its number is the new object number followed by the
  // current identifier, its attributes those of the current OBJE line as written.
  char number[24];
  const auto converted = std::to_chars(number, number + sizeof number, m_nNextObjectNo);
  ++m_nNextObjectNo;
  output.write("OBJE ");
  output.write(std::string_view(number, static_cast<std::size_t>(converted.ptr - number)));
  output.writeLine(objeLine.substr(std::min<std::size_t>(5, objeLine.size())));
  output.write("STPT");
  output.write(line.substr(std::min<std::size_t>(4, line.size())));
  return true;
}

}  // namespace orvanto::geometry
