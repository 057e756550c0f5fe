#include "geometry/area_reconciler.h"

#include "geometry/boundary_line_reader.h"
#include "text/byte_strings.h"

namespace orvanto::geometry {

void AreaReconciler::reconcileTable(std::string_view tableLine, SplitPolicy policy,
                                    platform::LineReader& mutation, platform::LineReader& original,
                                    platform::LineWriter& output) {
  const bool inOriginal = loadReferenceLines(std::string(tableLine), original);
  if (m_observer != nullptr) {
    m_observer->tableStarted(tableLine, inOriginal, m_store.referenceLineCount());
  }

  BoundaryLineReader lines(mutation);
  MutationLine current;  // views the reader's line until its next read
  while (const BoundaryLine* line = lines.next()) {
    current.assign(*line);
    m_store.prefetchFor(current);
    const Match match = m_matcher.match(m_store, current);

    // The object line: as read when the line has a counterpart; otherwise its last
    // attribute gives way to the suffix.
    std::string_view objectLine = line->objectLine;
    if (!match.found) {
      const std::string_view trimmed = text::trimRight(objectLine);
      const std::size_t blank = trimmed.rfind(' ');
      m_objectLine.assign(trimmed.substr(0, blank == std::string_view::npos ? 0 : blank));
      m_objectLine += m_suffix;
      objectLine = m_objectLine;
    }
    output.writeLine(objectLine);

    NewObjects newObjects;
    if (match.takesRing) {
      writeRing(output, m_store.referenceLine(match.ring));
    } else {
      newObjects = m_splitter.writeVertexLines(output, current, m_store, objectLine, policy);
    }
    output.writeLine(line->endLine);  // "ELIN", or an empty line when the file ended first
    if (m_observer != nullptr) report(*line, match, newObjects);
  }
  output.writeLine(kEndOfTableKeyword);
  if (m_observer != nullptr) m_observer->tableEnded();
}

void AreaReconciler::report(const BoundaryLine& line, const Match& match,
                            const NewObjects& newObjects) {
  ReconciledLine reconciled;
  reconciled.objectLine = line.objectLine;
  if (!match.found) {
    reconciled.outcome = LineOutcome::Marked;
  } else if (!match.byRingTest) {
    reconciled.outcome = LineOutcome::Identical;
  } else {
    reconciled.outcome = match.takesRing ? LineOutcome::RingReplaced : LineOutcome::RingKept;
  }
  if (match.found) reconciled.referenceLine = m_store.objectLineNumber(match.reference);
  reconciled.firstNewObject = newObjects.first;
  reconciled.newObjectCount = newObjects.count;
  m_observer->boundaryLine(reconciled);
}

// Returns whether the original holds the table.
bool AreaReconciler::loadReferenceLines(const std::string& tableLine,
                                        platform::LineReader& original) {
  const std::int64_t searchStart = original.tell();
  const std::int64_t searchStartLine = original.linesRead();
  if (const auto missing = m_notFoundFrom.find(tableLine);
      missing != m_notFoundFrom.end() && missing->second <= searchStart) {
    m_store.clear();  // searched in vain from an earlier position already
    return false;
  }
  std::string_view line;
  bool found = false;
  while (original.readLine(line)) {
    if (line == tableLine) {
      found = true;
      break;
    }
  }
  if (!found) {
    original.seek(searchStart, searchStartLine);
    m_notFoundFrom[tableLine] = searchStart;
    m_store.clear();
    return false;
  }
  BoundaryLineReader lines(original);
  const bool numbered = m_observer != nullptr && m_observer->wantsReferenceLines();
  m_store.load(lines, numbered ? BoundaryLineStore::LineNumbers::Kept
                               : BoundaryLineStore::LineNumbers::Dropped);
  return true;
}

// The vertices of a reference ring, each as keyword, blank, first coordinate, blank,
// second coordinate.
void AreaReconciler::writeRing(platform::LineWriter& output, const ReferenceLine& ring) {
  m_store.vertices(ring, m_ring);
  for (const Vertex& vertex : m_ring) {
    output.write(vertex.keyword);
    output.write(" ");
    output.write(vertex.first);
    output.write(" ");
    output.writeLine(vertex.second);
  }
}

}  // namespace orvanto::geometry
