#include "geometry/area_reconciler.h"

#include <exception>

#include "geometry/boundary_line_reader.h"
#include "text/byte_strings.h"

namespace orvanto::geometry {

namespace {

BoundaryLineStore::LineNumbers lineNumbersFor(const ReconciliationObserver* observer) {
  return observer != nullptr && observer->wantsReferenceLines()
             ? BoundaryLineStore::LineNumbers::Kept
             : BoundaryLineStore::LineNumbers::Dropped;
}

}  // namespace

AreaReconciler::AreaReconciler(platform::LineReader& original, std::string_view suffix,
                               ReconciliationObserver* observer, TableLineTest mayBeAskedFor,
                               Threads threads, const platform::CancelToken* cancel,
                               std::optional<OriginalChecks> originalChecks)
    : m_suffix(suffix),
      m_observer(observer),
      m_cancel(cancel),
      m_ownTables(std::in_place, original, mayBeAskedFor, lineNumbersFor(observer), threads,
                  cancel, observer != nullptr ? originalChecks : std::nullopt),
      m_referenceTables(*m_ownTables) {}

AreaReconciler::AreaReconciler(ReferenceTables& tables, std::string_view suffix,
                               ReconciliationObserver* observer,
                               const platform::CancelToken* cancel)
    : m_suffix(suffix), m_observer(observer), m_cancel(cancel), m_referenceTables(tables) {}

AreaReconciler::~AreaReconciler() = default;

void AreaReconciler::reconcileTable(std::string_view tableLine, SplitPolicy policy,
                                    platform::LineReader& mutation, platform::LineWriter& output) {
  const ReferenceTables::Table table = m_referenceTables.load(tableLine);
  m_store = table.referenceLines;
  if (m_observer != nullptr) {
    m_observer->tableStarted(tableLine, table.inOriginal, m_store->referenceLineCount());
    if (table.checks != nullptr) m_observer->originalTableChecked(*table.checks);
  }

  // A ring of kWindow lines; the oldest, at `oldest`, is matched and written next, and its
  // place takes the next line of the table.
  std::vector<std::unique_ptr<WindowLine>> window;
  window.reserve(kWindow);
  for (std::size_t i = 0; i < kWindow; ++i)
    window.push_back(std::make_unique<WindowLine>(mutation));
  // A failure to read a line (a read error, a line without vertices) waits until the
  // lines before it are matched and written, and is thrown then: what is written, and in
  // which order, is what a reading of one line at a time writes before it fails.
  std::exception_ptr readFailure;
  bool tableEnded = false;
  auto readInto = [&](WindowLine& slot) {
    if (tableEnded) return false;
    try {
      slot.read = slot.reader.next();
      if (slot.read != nullptr) slot.line.assign(*slot.read);
    } catch (...) {
      readFailure = std::current_exception();
      slot.read = nullptr;
    }
    if (slot.read == nullptr) {
      tableEnded = true;  // the reader has read "ETAB" (or the file ended): read no more
      return false;
    }
    m_store->prefetchFor(slot.line);
    return true;
  };
  std::size_t held = 0;
  while (held < kWindow && readInto(*window[held])) ++held;
  for (std::size_t oldest = 0; held > 0; oldest = (oldest + 1) % kWindow) {
    if (held > kWindow / 2) {
      m_store->prefetchEndPointsFor(window[(oldest + kWindow / 2) % kWindow]->line);
    }
    if (m_cancel != nullptr) m_cancel->throwIfRequested();
    reconcileLine(*window[oldest], policy, output);
    --held;
    if (readInto(*window[oldest])) ++held;
  }
  if (readFailure) std::rethrow_exception(readFailure);
  output.writeLine(kEndOfTableKeyword);
  if (m_observer != nullptr) {
    std::int64_t tableLineInside = 0;
    for (const auto& slot : window) {
      const std::int64_t line = slot->reader.firstTableLine();
      if (line != 0 && (tableLineInside == 0 || line < tableLineInside)) tableLineInside = line;
    }
    if (tableLineInside != 0) m_observer->tableLineInside(tableLineInside);
    m_observer->tableEnded();
  }
}

void AreaReconciler::reconcileLine(const WindowLine& current, SplitPolicy policy,
                                   platform::LineWriter& output) {
  const BoundaryLine* line = current.read;
  const Match match = m_matcher.match(*m_store, current.line);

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
  const std::int64_t outputLine = output.linesWritten() + 1;
  output.writeLine(objectLine);

  NewObjects newObjects;
  if (match.takesRing) {
    writeRing(output, m_store->referenceLine(match.ring));
  } else {
    newObjects = m_splitter.writeVertexLines(output, current.line, *m_store, objectLine, policy);
  }
  output.writeLine(line->endLine);  // "ELIN", or an empty line when the file ended first
  if (m_observer != nullptr) report(*line, match, newObjects, outputLine);
}

void AreaReconciler::report(const BoundaryLine& line, const Match& match,
                            const NewObjects& newObjects, std::int64_t outputLine) {
  ReconciledLine reconciled;
  reconciled.line = &line;
  reconciled.objectLine = line.objectLine;
  reconciled.outputLine = outputLine;
  // writeRing() left the ring's vertices in m_ring.
  reconciled.writtenVertices = match.takesRing ? std::span<const Vertex>(m_ring) : line.vertices;
  if (newObjects.count > 0) reconciled.cuts = m_splitter.cuts();
  if (!match.found) {
    reconciled.outcome = LineOutcome::Marked;
  } else if (!match.byRingTest) {
    reconciled.outcome = LineOutcome::Identical;
  } else {
    reconciled.outcome = match.takesRing ? LineOutcome::RingReplaced : LineOutcome::RingKept;
  }
  if (match.found) {
    reconciled.referenceLine = m_store->objectLineNumber(match.reference);
    reconciled.referenceTid = m_store->objectIdentifier(match.reference);
  }
  reconciled.firstNewObject = newObjects.first;
  reconciled.newObjectCount = newObjects.count;
  m_observer->boundaryLine(reconciled);
}

// The vertices of a reference ring, each as keyword, blank, first coordinate, blank,
// second coordinate.
void AreaReconciler::writeRing(platform::LineWriter& output, const ReferenceLine& ring) {
  m_store->vertices(ring, m_ring);
  for (const Vertex& vertex : m_ring) {
    output.write(vertex.keyword);
    output.write(" ");
    output.write(vertex.first);
    output.write(" ");
    output.writeLine(vertex.second);
  }
}

}  // namespace orvanto::geometry
