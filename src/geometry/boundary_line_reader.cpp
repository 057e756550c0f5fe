#include "geometry/boundary_line_reader.h"

namespace orvanto::geometry {

const BoundaryLine* BoundaryLineReader::next() {
  std::string_view line;  // views the line reader's buffer until its next read
  for (;;) {
    if (!m_lines.readLine(line)) return nullptr;
    const LineKind kind = classifyLine(line);
    if (kind == LineKind::EndOfTable) return nullptr;
    if (kind == LineKind::Object) break;
    if (kind == LineKind::Table) noteTableLine();
  }

  // Every line is copied as it is read; the views are made once all of them are in place.
  const std::int64_t objectLineNumber = m_lines.linesRead();
  m_bytes.assign(line);
  m_ends.clear();
  m_ends.push_back(m_bytes.size());
  bool ended = false;
  while (m_lines.readLine(line)) {
    const LineKind kind = classifyLine(line);
    if (kind == LineKind::EndOfLine) {
      ended = true;
      break;
    }
    if (kind == LineKind::Table) noteTableLine();
    m_bytes.append(line);
    m_ends.push_back(m_bytes.size());
  }

  // Eight bytes behind the last line, so that a coordinate can be read eight bytes at once.
  m_bytes.append(8, '\0');
  const std::string_view bytes = m_bytes;
  m_vertexLines.clear();
  m_vertices.clear();
  for (std::size_t i = 1; i < m_ends.size(); ++i) {
    const std::string_view vertexLine = bytes.substr(m_ends[i - 1], m_ends[i] - m_ends[i - 1]);
    m_vertexLines.push_back(vertexLine);
    m_vertices.push_back(splitVertexLine(vertexLine));
  }
  m_line.objectLine = bytes.substr(0, m_ends.front());
  m_line.vertexLines = m_vertexLines;
  m_line.vertices = m_vertices;
  m_line.endLine = ended ? kEndOfLineKeyword : std::string_view{};
  m_line.objectLineNumber = objectLineNumber;
  return &m_line;
}

}  // namespace orvanto::geometry
