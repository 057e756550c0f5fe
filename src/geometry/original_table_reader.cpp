#include "geometry/original_table_reader.h"

#include <algorithm>
#include <utility>

#include "geometry/line_kinds.h"

namespace orvanto::geometry {

OriginalTableReader::OriginalTableReader(platform::LineReader& original,
                                         TableLineTest mayBeAskedFor,
                                         BoundaryLineStore::LineNumbers numbers, bool readAhead,
                                         std::optional<OriginalChecks> checks)
    : m_original(original),
      m_mayBeAskedFor(mayBeAskedFor),
      m_numbers(numbers),
      m_readAhead(readAhead),
      m_checks(checks),
      m_from(original.tell()),
      m_readOn(here()) {
  // The stores of the tables ahead and the one handed out: freeing one never allocates.
  m_free.reserve(kMostTablesAhead + 1);
}

// ---- Requests ---------------------------------------------------------------------------

std::optional<OriginalTableReader::Answer> OriginalTableReader::ask(std::string_view tableLine) {
  if (const auto missed = m_notFoundFrom.find(std::string(tableLine));
      missed != m_notFoundFrom.end() && missed->second <= m_from) {
    return Answer{&m_empty, false, nullptr};  // searched in vain from an earlier place already
  }
  m_asked.emplace(tableLine);
  return walkTablesAhead();
}

// Takes the table sought from the tables read ahead, passing over the complete ones before
// it; where they cannot tell, a line-by-line search starts instead.
std::optional<OriginalTableReader::Answer> OriginalTableReader::walkTablesAhead() {
  for (std::size_t i = 0; i < m_ahead.size(); ++i) {
    TableAhead& table = m_ahead[i];
    if (table.tableLine == *m_asked) {
      switch (table.state) {
        case TableAhead::State::Loaded:
          return handOut(i);
        case TableAhead::State::Loading:
          dropTablesBefore(i);
          m_loadingAsked = true;
          return std::nullopt;
        case TableAhead::State::Found:
          dropTablesBefore(i);
          startLoading(m_ahead.front(), true);
          return std::nullopt;
        case TableAhead::State::Failed:
          return failed(table.failure);
      }
    }
    if (table.state == TableAhead::State::Loaded && !table.tableLineInside) continue;
    // The table sought may stand among this table's lines, or behind where its reading
    // stopped: search from its table line on, as without reading ahead.
    startSearch(table.afterLine);
    return std::nullopt;
  }
  switch (m_end) {
    case End::EndOfFile:
      return notInOriginal();
    case End::Failed:
      return failed(m_endFailure);
    case End::Open:
      break;
  }
  startSearch(m_readOn);
  return std::nullopt;
}

void OriginalTableReader::giveBack() noexcept {
  if (!m_handedOut) return;
  freeStore(*m_handedOut, m_handedOutBytes);
  m_handedOut.reset();
}

bool OriginalTableReader::stopWork() noexcept {
  m_readAhead = false;
  if (loading()) stopLoading();
  m_searchAt.reset();
  const bool wasAnswering = answering();
  m_asked.reset();
  return wasAnswering;
}

// ---- Steps ------------------------------------------------------------------------------

bool OriginalTableReader::hasWork() const noexcept {
  if (m_searchAt) return true;
  if (loading()) return m_loadingAsked || memoryStep() != ReadAheadMemory::Step::Wait;
  return m_readAhead && !answering() && mayReadOn() && memoryStep() != ReadAheadMemory::Step::Wait;
}

std::optional<OriginalTableReader::Answer> OriginalTableReader::work() {
  if (m_searchAt) return searchStep();
  if (loading()) return loadStep();
  if (m_readAhead && mayReadOn()) {
    if (!m_ahead.empty() && m_ahead.back().state == TableAhead::State::Found) {
      startLoading(m_ahead.back(), false);  // given up for a request earlier; on with it now
    } else {
      findNextTableStep();
    }
  }
  return std::nullopt;
}

// Searches on for the table line asked for, comparing every line with it. Found, the table
// is loaded for the request; everything read ahead lies before its end (a table read ahead
// behind the place the search started from begins behind the end of the table it started
// in, which the table found shares, its "ETAB" being the first one after both table lines).
std::optional<OriginalTableReader::Answer> OriginalTableReader::searchStep() {
  try {
    seek(*m_searchAt);
    std::string_view line;
    for (std::size_t n = 0; n < kLinesPerStep; ++n) {
      if (!m_original.readLine(line)) {
        m_searchAt.reset();
        return notInOriginal();
      }
      if (line == *m_asked) {
        m_searchAt.reset();
        dropAllTables();
        m_end = End::Open;
        m_endFailure = nullptr;
        TableAhead& table = m_ahead.emplace_back();
        table.tableLine = *m_asked;
        table.afterLine = here();
        startLoading(table, true);
        return std::nullopt;
      }
    }
    m_searchAt = here();
    return std::nullopt;
  } catch (...) {
    // The original stands nowhere known: every later request fails the same way.
    m_searchAt.reset();
    dropAllTables();
    m_end = End::Failed;
    m_endFailure = std::current_exception();
    return failed(m_endFailure);
  }
}

// Loads the next boundary lines of the table being loaded, within the memory rule.
std::optional<OriginalTableReader::Answer> OriginalTableReader::loadStep() {
  if (!applyMemoryStep()) return std::nullopt;
  TableAhead& table = m_ahead.back();
  BoundaryLineStore& store = *m_stores[table.store];
  try {
    seek(m_loadAt);
    for (std::size_t n = 0; n < kLinesPerStep; ++n) {
      const BoundaryLine* line = m_loadingLines->next();
      if (line == nullptr) {
        store.finishLoading();
        table.state = TableAhead::State::Loaded;
        table.afterTable = here();
        table.tableLineInside = m_loadingLines->metTableLine();
        table.bytes = store.bytesHeld();
        if (m_loadingChecks) {
          table.checks.extent = m_loadingChecks->extent();
          table.checks.tableLineInside = m_loadingLines->firstTableLine();
          m_loadingChecks.reset();
        }
        m_largestTable =
            std::max(m_largestTable,
                     static_cast<std::uint64_t>(table.afterTable.offset - table.afterLine.offset));
        m_readOn = table.afterTable;
        m_loadingLines.reset();
        if (!std::exchange(m_loadingAsked, false)) return std::nullopt;
        return handOut(m_ahead.size() - 1);
      }
      store.add(*line);
      // The original's object lines are never written: their bytes do not matter.
      if (m_loadingChecks) m_loadingChecks->checkBriefly(*line, table.checks.findings, false);
    }
    m_loadAt = here();
    return std::nullopt;
  } catch (...) {
    table.state = TableAhead::State::Failed;
    table.failure = std::current_exception();
    freeStore(table.store, store.bytesHeld());
    m_loadingLines.reset();
    m_loadingChecks.reset();
    if (!std::exchange(m_loadingAsked, false)) return std::nullopt;
    return failed(table.failure);
  }
}

// Reads on to the next table line that may be asked for, and starts loading its table.
void OriginalTableReader::findNextTableStep() {
  try {
    seek(m_readOn);
    std::string_view line;
    for (std::size_t n = 0; n < kLinesPerStep; ++n) {
      if (!m_original.readLine(line)) {
        m_end = End::EndOfFile;
        m_readOn = here();
        return;
      }
      if (classifyLine(line) == LineKind::Table &&
          (m_mayBeAskedFor == nullptr || m_mayBeAskedFor(line))) {
        TableAhead& table = m_ahead.emplace_back();
        table.tableLine.assign(line);
        table.afterLine = here();
        startLoading(table, false);
        return;
      }
    }
    // The lines passed over cannot be a table line asked for: a search may start behind them.
    m_readOn = here();
  } catch (...) {
    m_end = End::Failed;
    m_endFailure = std::current_exception();
  }
}

// ---- Tables ahead -----------------------------------------------------------------------

void OriginalTableReader::startSearch(Place from) {
  if (loading()) stopLoading();
  m_searchAt = from;
}

// Starts loading `table`, the last table ahead, in a free store: the one that keeps the
// most memory. A table read ahead gives that memory up as well when the stores would hold
// more than allowed with it.
void OriginalTableReader::startLoading(TableAhead& table, bool askedFor) {
  table.state = TableAhead::State::Loading;
  table.store = takeFreeStore();
  BoundaryLineStore& store = *m_stores[table.store];
  m_loadingLines = std::make_unique<BoundaryLineReader>(m_original);
  m_loadAt = table.afterLine;
  m_loadingAsked = askedFor;
  table.checks = {};
  if (m_checks) m_loadingChecks.emplace(m_checks->modelRange);
  if (!askedFor && memoryStep() != ReadAheadMemory::Step::GoOn) {
    releaseSpare();
    store.releaseMemory();
  }
  store.startLoading(m_numbers);
}

// The table being loaded goes back to a table line found: its store is free again.
void OriginalTableReader::stopLoading() {
  TableAhead& table = m_ahead.back();
  freeStore(table.store, m_stores[table.store]->bytesHeld());
  table.state = TableAhead::State::Found;
  m_loadingLines.reset();
  m_loadingChecks.reset();
  m_loadingAsked = false;
}

OriginalTableReader::Answer OriginalTableReader::handOut(std::size_t index) {
  dropTablesBefore(index);
  TableAhead table = std::move(m_ahead.front());
  m_ahead.pop_front();
  m_handedOut = table.store;
  m_handedOutBytes = table.bytes;
  m_from = table.afterTable.offset;
  m_asked.reset();
  m_handedOutChecks = std::move(table.checks);
  return {m_stores[table.store].get(), true, nullptr, m_checks ? &m_handedOutChecks : nullptr};
}

OriginalTableReader::Answer OriginalTableReader::notInOriginal() {
  m_notFoundFrom[*m_asked] = m_from;
  m_asked.reset();
  return {&m_empty, false, nullptr};
}

OriginalTableReader::Answer OriginalTableReader::failed(std::exception_ptr failure) {
  m_asked.reset();
  return {nullptr, false, std::move(failure)};
}

// Drops the tables ahead of `index`; they lie before the table asked for and so are not
// asked for again. Only the last table ahead can be loading.
void OriginalTableReader::dropTablesBefore(std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    if (m_ahead[i].state == TableAhead::State::Loaded)
      freeStore(m_ahead[i].store, m_ahead[i].bytes);
  }
  m_ahead.erase(m_ahead.begin(), m_ahead.begin() + static_cast<std::ptrdiff_t>(index));
}

void OriginalTableReader::dropAllTables() {
  if (loading()) stopLoading();
  dropTablesBefore(m_ahead.size());
}

bool OriginalTableReader::loading() const noexcept {
  return !m_ahead.empty() && m_ahead.back().state == TableAhead::State::Loading;
}

// Whether the reading ahead may go on: behind a complete table, or with a table line found
// and given up, and fewer tables ahead than the most.
bool OriginalTableReader::mayReadOn() const noexcept {
  if (m_end != End::Open || m_ahead.size() >= kMostTablesAhead) return false;
  return m_ahead.empty() || m_ahead.back().state == TableAhead::State::Loaded ||
         m_ahead.back().state == TableAhead::State::Found;
}

// ---- Memory -----------------------------------------------------------------------------

ReadAheadMemory::Holdings OriginalTableReader::holdings() const noexcept {
  ReadAheadMemory::Holdings holdings;
  holdings.largestTable = m_largestTable;
  for (const TableAhead& table : m_ahead) {
    if (table.state == TableAhead::State::Loaded) holdings.ahead += table.bytes;
  }
  if (loading()) {
    const TableAhead& table = m_ahead.back();
    holdings.tableRead = static_cast<std::uint64_t>(m_loadAt.offset - table.afterLine.offset);
    holdings.building = m_stores[table.store]->bytesHeld();
  }
  if (m_handedOut) holdings.callers = m_handedOutBytes;
  for (const std::size_t store : m_free) holdings.spare += m_kept[store];
  return holdings;
}

ReadAheadMemory::Step OriginalTableReader::memoryStep() const noexcept {
  return ReadAheadMemory::next(holdings(), loading() && m_loadingAsked);
}

// Whether the table being loaded may grow now; frees the memory of free stores first if
// that is needed.
bool OriginalTableReader::applyMemoryStep() {
  ReadAheadMemory::Step step = memoryStep();
  if (step == ReadAheadMemory::Step::ReleaseSpare) {
    releaseSpare();
    step = memoryStep();  // with nothing spare left: GoOn or Wait
  }
  return step == ReadAheadMemory::Step::GoOn;
}

void OriginalTableReader::releaseSpare() noexcept {
  for (const std::size_t store : m_free) {
    if (m_kept[store] == 0) continue;
    m_stores[store]->releaseMemory();
    m_kept[store] = 0;
  }
}

std::size_t OriginalTableReader::takeFreeStore() {
  if (m_free.empty()) {
    m_stores.push_back(std::make_unique<BoundaryLineStore>());
    m_kept.push_back(0);
    return m_stores.size() - 1;
  }
  const auto most =
      std::max_element(m_free.begin(), m_free.end(),
                       [this](std::size_t a, std::size_t b) { return m_kept[a] < m_kept[b]; });
  const std::size_t store = *most;
  m_free.erase(most);
  m_kept[store] = 0;
  return store;
}

void OriginalTableReader::freeStore(std::size_t store, std::size_t bytes) noexcept {
  m_free.push_back(store);
  m_kept[store] = bytes;
}

void OriginalTableReader::seek(const Place& place) {
  if (m_original.tell() != place.offset || m_original.linesRead() != place.lines) {
    m_original.seek(place.offset, place.lines);
  }
}

}  // namespace orvanto::geometry
