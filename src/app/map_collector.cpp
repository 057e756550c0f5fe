/*
 * Turns the events of a conversion run into calls on one MapContent. topicMet() and tableStarted()
 * set the topic and table that later boundary lines are filed under, so they must arrive before
 * those lines. boundaryLine() has takePoints() fill the shared m_points and m_arcMiddles and hands
 * them to addLine() at once, since the next piece overwrites them. A standard exception in a
 * handler resets m_content, and a null m_content makes each later event return at once.
 */
#include "app/map_collector.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "geometry/drawn_line.h"
#include "text/byte_strings.h"
#include "text/windows_1252.h"

namespace orvanto::app {

namespace {

// The name in a topic or table line: after "TOPI " or "TABL ", trimmed, as UTF-8.
std::string nameIn(std::string_view line) {
  constexpr std::size_t kNameStart = 5;
  // substr() throws when its start lies past the end, so the start is capped: a bare "TOPI" of
  // four characters gives an empty name.
  return text::utf8FromWindows1252(text::trim(line.substr(std::min(kNameStart, line.size()))));
}

MapOutcome mapOutcome(geometry::LineOutcome outcome) {
  switch (outcome) {
    case geometry::LineOutcome::Identical:
      return MapOutcome::Identical;
    case geometry::LineOutcome::RingKept:
      return MapOutcome::RingKept;
    case geometry::LineOutcome::RingReplaced:
      return MapOutcome::RingReplaced;
    case geometry::LineOutcome::Marked:
      return MapOutcome::Marked;
  }
  return MapOutcome::Marked;
}

}  // namespace

void MapCollector::takePoints(std::span<const geometry::Vertex> vertices) {
  // As geometry::drawnPoints() draws them, each arc kept as its three points.
  m_parsed.clear();
  for (const geometry::Vertex& vertex : vertices) m_parsed.push_back(geometry::pointOf(vertex));
  m_points.clear();
  m_arcMiddles.clear();
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    if (!m_parsed[k]) continue;
    // The start must already stand in m_points, because an arc is stored as start, middle and end
    // in a row. A vertex with an unreadable neighbour is kept as a plain point.
    const bool arc = geometry::isArcPoint(vertices[k]) && k > 0 && k + 1 < vertices.size() &&
                     m_parsed[k - 1] && m_parsed[k + 1] && !m_points.empty();
    if (arc) {
      m_arcMiddles.push_back(m_points.size());
      m_points.push_back(*m_parsed[k]);
      m_points.push_back(*m_parsed[k + 1]);
      ++k;  // the arc's end
      continue;
    }
    m_points.push_back(*m_parsed[k]);
  }
}

MapCollector::MapCollector() : m_content(std::make_shared<MapContent>()) {}

void MapCollector::drop() { m_content.reset(); }

std::shared_ptr<const MapContent> MapCollector::finish() {
  if (!m_content) return nullptr;
  try {
    m_content->finish();
  } catch (const std::exception&) {
    drop();
  }
  // The move leaves m_content null, so events after this no longer reach the content that was
  // handed out.
  return std::move(m_content);
}

void MapCollector::topicMet(std::string_view topicLine) {
  if (!m_content) return;
  try {
    m_topic = nameIn(topicLine);
  } catch (const std::exception&) {
    drop();
  }
}

void MapCollector::tableStarted(std::string_view tableLine, bool, std::size_t) {
  if (!m_content) return;
  try {
    m_table = m_content->addTable(nameIn(tableLine), m_topic);
  } catch (const std::exception&) {
    drop();
  }
}

void MapCollector::boundaryLine(const geometry::ReconciledLine& line) {
  if (!m_content || line.line == nullptr) return;
  try {
    text::MapLineFacts facts;
    facts.outcome = mapOutcome(line.outcome);
    facts.objectLine = line.line->objectLineNumber;
    facts.referenceLine = line.referenceLine;
    // Each piece from the vertex where the one before ended to its cut, the last to the end.
    const std::span<const geometry::Vertex> written =
        line.writtenVertices.empty() ? line.line->vertices : line.writtenVertices;
    // Neighbouring pieces share the cut vertex, so the drawing has no gap: six vertices with a cut
    // at 3 give 0 to 3 and 3 to 5.
    std::size_t from = 0;
    for (std::size_t piece = 0; piece <= line.cuts.size(); ++piece) {
      // With no vertices this subtraction wraps round, so the next line must test for empty before
      // `to` is used.
      const std::size_t to = piece < line.cuts.size() ? line.cuts[piece] : written.size() - 1;
      if (written.empty() || to < from || to >= written.size()) break;
      takePoints(written.subspan(from, to - from + 1));
      facts.outputLine = geometry::pieceOutputLine(line, piece);
      m_content->addLine(m_points, facts, m_table, piece > 0, m_arcMiddles);
      from = to;
    }
    // The old ring goes in right after the pieces of its replacement and marked as continued, so
    // wholeLineBox() takes it in with them.
    if (line.outcome == geometry::LineOutcome::RingReplaced) {
      facts.outcome = MapOutcome::RingBefore;
      facts.outputLine = 0;
      takePoints(line.line->vertices);
      m_content->addLine(m_points, facts, m_table, true, m_arcMiddles);
    }
  } catch (const std::exception&) {
    drop();
  }
}

void MapCollector::warningFound(const text::Warning& warning) {
  if (!m_content) return;
  try {
    m_content->addWarning(warning);
  } catch (const std::exception&) {
    drop();
  }
}

}  // namespace orvanto::app
