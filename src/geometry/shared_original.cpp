#include "geometry/shared_original.h"

#include <utility>

#include "geometry/boundary_line_reader.h"
#include "geometry/input_error.h"
#include "geometry/line_kinds.h"

namespace orvanto::geometry {

namespace {

// How often a long reading looks at the cancel token and the budget: every so many lines.
constexpr std::uint64_t kLinesBetweenLooks = 4096;

void seek(platform::LineReader& reader, const SharedOriginal::Place& place) {
  if (reader.tell() != place.offset || reader.linesRead() != place.lines) {
    reader.seek(place.offset, place.lines);
  }
}

SharedOriginal::Place here(const platform::LineReader& reader) {
  return {reader.tell(), reader.linesRead()};
}

}  // namespace

SharedOriginal::SharedOriginal(platform::LineReader& original, Settings settings,
                               const platform::CancelToken* cancel)
    : m_settings(settings) {
  std::string_view line;
  std::uint64_t linesRead = 0;
  for (;;) {
    std::int64_t lineOffset = 0;
    try {
      lineOffset = original.tell();
      if (!original.readLine(line)) return;
    } catch (...) {
      m_endFailure = std::current_exception();
      return;
    }
    if (++linesRead % kLinesBetweenLooks == 0 && cancel != nullptr) cancel->throwIfRequested();
    if (classifyLine(line) != LineKind::Table ||
        (m_settings.mayBeAskedFor != nullptr && !m_settings.mayBeAskedFor(line))) {
      continue;
    }
    Table& table = m_tables.emplace_back();
    table.tableLine.assign(line);
    table.lineOffset = lineOffset;
    table.afterLine = here(original);
    bool lineInside = false;
    try {
      loadTable(original, table, lineInside, cancel);
    } catch (const platform::Cancelled&) {
      throw;
    } catch (const InputError&) {
      // Too large to index: the table fails, and a search past it reads on as ever.
      table.store.reset();
      table.failure = std::current_exception();
      lineInside = true;  // go on from its table line
    } catch (...) {
      // The file cannot be read there: a search past this table fails as well.
      table.store.reset();
      table.failure = std::current_exception();
      m_endFailure = table.failure;
      return;
    }
    // Lines that held another table line are read again as lines, so that the table line
    // inside is noted as well.
    if (lineInside) {
      try {
        seek(original, table.afterLine);
      } catch (...) {
        m_endFailure = std::current_exception();
        return;
      }
    }
  }
}

// Reads the table whose lines start where `original` stands, up to and including its
// "ETAB", into a store while the budget allows.
void SharedOriginal::loadTable(platform::LineReader& original, Table& table, bool& lineInside,
                               const platform::CancelToken* cancel) {
  BoundaryLineReader lines(original);
  std::optional<BoundaryLineChecks> checks;
  if (m_settings.checks) checks.emplace(m_settings.checks->modelRange);
  if (!m_overBudget) {
    table.store = std::make_unique<BoundaryLineStore>();
    table.store->startLoading(m_settings.numbers);
  }
  std::uint64_t count = 0;
  while (const BoundaryLine* line = lines.next()) {
    if (table.store) table.store->add(*line);
    if (checks) checks->checkBriefly(*line, table.checks.findings, false);
    if (++count % kLinesBetweenLooks != 0) continue;
    if (cancel != nullptr) cancel->throwIfRequested();
    if (table.store && m_bytesHeld + table.store->bytesHeld() > m_settings.memoryBudget) {
      // From here on the tables are loaded by each conversion that asks for them.
      table.store.reset();
      m_overBudget = true;
    }
  }
  if (table.store) {
    table.store->finishLoading();
    if (m_bytesHeld + table.store->bytesHeld() > m_settings.memoryBudget) {
      table.store.reset();
      m_overBudget = true;
    } else {
      m_bytesHeld += table.store->bytesHeld();
    }
  }
  table.afterTable = here(original);
  lineInside = lines.metTableLine();
  if (checks) {
    table.checks.extent = checks->extent();
    table.checks.tableLineInside = lines.firstTableLine();
  }
}

void SharedOriginal::loadInto(const Table& table, platform::LineReader& original,
                              BoundaryLineStore& store) const {
  seek(original, table.afterLine);
  BoundaryLineReader lines(original);
  store.load(lines, m_settings.numbers);
}

SharedReferenceTables::SharedReferenceTables(const SharedOriginal& shared,
                                             platform::LineReader& original)
    : m_shared(shared), m_original(original), m_from(original.tell()) {}

ReferenceTables::Table SharedReferenceTables::load(std::string_view tableLine) {
  const bool checked = m_shared.settings().checks.has_value();
  for (const SharedOriginal::Table& table : m_shared.tables()) {
    if (table.lineOffset < m_from || table.tableLine != tableLine) continue;
    if (table.failure) std::rethrow_exception(table.failure);
    const BoundaryLineStore* store = table.store.get();
    if (store == nullptr) {
      m_shared.loadInto(table, m_original, m_own);
      store = &m_own;
    }
    m_from = table.afterTable.offset;
    return {store, true, checked ? &table.checks : nullptr};
  }
  // A line-by-line search from here would have read to the end of what could be read.
  if (m_shared.endFailure()) std::rethrow_exception(m_shared.endFailure());
  return {&m_empty, false, nullptr};
}

}  // namespace orvanto::geometry
