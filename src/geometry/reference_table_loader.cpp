#include "geometry/reference_table_loader.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "geometry/line_kinds.h"
#include "platform/worker_thread.h"

namespace orvanto::geometry {

// The boundary lines of the table being built, read from the original. On the worker, every
// kCheckEvery lines it asks whether it is to stop and whether the store may grow.
class GatedLines final : public BoundaryLineSource {
 public:
  static constexpr unsigned kCheckEvery = 64;

  GatedLines(platform::LineReader& original, ReferenceTableLoader* gate, std::size_t store)
      : m_lines(original), m_gate(gate), m_store(store) {}

  const BoundaryLine* next() override {
    if (m_gate != nullptr && ++m_count % kCheckEvery == 0) m_gate->checkIn(m_store);
    return m_lines.next();
  }
  bool metTableLine() const noexcept { return m_lines.metTableLine(); }

 private:
  BoundaryLineReader m_lines;
  ReferenceTableLoader* m_gate;
  std::size_t m_store;
  unsigned m_count = 0;
};

ReferenceTableLoader::ReferenceTableLoader(platform::LineReader& original,
                                           TableLineTest mayBeAskedFor,
                                           BoundaryLineStore::LineNumbers numbers, Threads threads)
    : m_original(original), m_mayBeAskedFor(mayBeAskedFor), m_numbers(numbers) {
  m_from = original.tell();
  m_readOnFrom = {m_from, original.linesRead()};
  const bool second =
      threads == Threads::Two || (threads == Threads::Automatic && platform::secondThreadAllowed());
  m_stores.resize(second ? kMostTablesAhead + 2 : 1);
  if (!second) return;
  for (std::size_t store = 0; store < m_stores.size(); ++store) m_freeStores.push_back(store);
  try {
    m_worker = platform::startWorkerThread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the same work on the caller's thread.
    m_freeStores.clear();
    m_stores.resize(1);
  }
}

ReferenceTableLoader::~ReferenceTableLoader() {
  if (!threaded()) return;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  m_worker.join();
}

ReferenceTableLoader::Table ReferenceTableLoader::load(std::string_view tableLineView) {
  const std::string tableLine(tableLineView);
  // The store handed out before goes back; its memory is kept for a later table.
  if (m_inUse) {
    const std::size_t store = *m_inUse;
    m_inUse.reset();
    if (threaded()) giveBack(store);
  }

  if (const auto missed = m_notFoundFrom.find(tableLine);
      missed != m_notFoundFrom.end() && missed->second <= m_from) {
    return {&m_empty, false};  // searched in vain from an earlier place already
  }
  return threaded() ? loadAhead(tableLine) : loadAlone(tableLine);
}

// ---- One thread -------------------------------------------------------------------------

// Finds the next table line that may be asked for and compares it with the one sought; only
// the table asked for is built.
ReferenceTableLoader::Table ReferenceTableLoader::loadAlone(const std::string& tableLine) {
  if (m_ahead.empty() && m_end == End::Open) {
    if (std::optional<Ahead> ahead = findTableLine(m_end, m_endFailure)) {
      m_ahead.push_back(std::move(*ahead));
    }
  }
  if (m_ahead.empty()) {
    if (m_end == End::ReadFailed) std::rethrow_exception(m_endFailure);
    return missing(tableLine);
  }

  // The original stands behind the table line found.
  const Place afterLine = m_ahead.front().afterLine;
  if (m_ahead.front().tableLine == tableLine) {
    Ahead found = std::move(m_ahead.front());
    m_ahead.clear();
    build(0, false, found);
    return handOut(0);
  }

  // The table line found is not the one sought, and no line before it is: the one sought
  // may come after it, inside its table or later.
  if (readOnTo(tableLine)) {
    m_ahead.clear();
    Ahead found;
    build(0, false, found);
    return handOut(0);
  }
  // Not in the original: back to behind the table line found.
  m_original.seek(afterLine.offset, afterLine.lines);
  return missing(tableLine);
}

// Reads the original on, line by line, past the first line that is `tableLine`; false
// when the file ends first.
bool ReferenceTableLoader::readOnTo(const std::string& tableLine) {
  std::string_view line;
  while (m_original.readLine(line)) {
    if (line == tableLine) return true;
  }
  return false;
}

ReferenceTableLoader::Table ReferenceTableLoader::handOut(std::size_t store) {
  m_inUse = store;
  m_from = m_original.tell();
  return {&m_stores[store], true};
}

ReferenceTableLoader::Table ReferenceTableLoader::missing(const std::string& tableLine) {
  m_notFoundFrom[tableLine] = m_from;
  return {&m_empty, false};
}

// Reads on from where the original stands to the next table line that may be asked for,
// and returns it with the place behind it; or none, with `end` set to the end of the file
// or to the failure to read (in `failure`).
std::optional<ReferenceTableLoader::Ahead> ReferenceTableLoader::findTableLine(
    End& end, std::exception_ptr& failure) {
  try {
    std::string_view line;
    while (m_original.readLine(line)) {
      if (m_stop.load(std::memory_order_relaxed) || m_pause.load(std::memory_order_relaxed)) {
        throw Interrupted{};
      }
      if (classifyLine(line) == LineKind::Table &&
          (m_mayBeAskedFor == nullptr || m_mayBeAskedFor(line))) {
        Ahead ahead;
        ahead.tableLine.assign(line);
        ahead.afterLine = {m_original.tell(), m_original.linesRead()};
        return ahead;
      }
    }
    end = End::EndOfFile;
  } catch (const Interrupted&) {
    throw;
  } catch (...) {
    end = End::ReadFailed;
    failure = std::current_exception();
  }
  return std::nullopt;
}

// Loads the table whose table line the original has just read into m_stores[store], and
// notes in `ahead` where the table ends; `gated` on the worker, which waits while the stores
// would take too much memory.
void ReferenceTableLoader::build(std::size_t store, bool gated, Ahead& ahead) {
  m_buildStart = m_original.tell();
  GatedLines lines(m_original, gated ? this : nullptr, store);
  m_stores[store].load(lines, m_numbers);
  ahead.state = Ahead::State::Built;
  ahead.store = store;
  ahead.afterTable = {m_original.tell(), m_original.linesRead()};
  ahead.tableLineInside = lines.metTableLine();
  ahead.bytes = m_stores[store].bytesHeld();
  m_largestTable =
      std::max(m_largestTable, static_cast<std::uint64_t>(m_original.tell() - m_buildStart));
}

// ---- Two threads ------------------------------------------------------------------------

// Walks the tables read ahead in file order: takes the one sought, passes over the others,
// and searches line by line where reading ahead cannot tell.
ReferenceTableLoader::Table ReferenceTableLoader::loadAhead(const std::string& tableLine) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (std::size_t i = 0;; ++i) {
    // Waits for the i-th table read ahead, or for the reading ahead to stop.
    while (i == m_ahead.size() && (m_working || mayReadOn())) {
      if (m_waitsForRoom) {
        // The worker waits for memory, and the caller for the worker: the tables passed
        // over give up their stores (they are read again should one of them be asked for).
        for (std::size_t j = 0; j < i; ++j) {
          Ahead& passed = m_ahead[j];
          if (passed.state != Ahead::State::Built) continue;
          m_stores[passed.store].releaseMemory();
          m_freeStores.push_back(passed.store);
          passed.state = Ahead::State::Dropped;
        }
        m_changed.notify_all();
      }
      m_changed.wait(lock);
    }

    if (i == m_ahead.size()) {
      if (m_end == End::EndOfFile) return missing(tableLine);
      if (m_end == End::ReadFailed) std::rethrow_exception(m_endFailure);
      // As many tables are read ahead as may be: the search goes on behind the last.
      return searchLineByLine(lock, tableLine, m_readOnFrom);
    }

    Ahead& ahead = m_ahead[i];
    if (ahead.tableLine != tableLine) {
      if (ahead.state == Ahead::State::Failed || ahead.tableLineInside) {
        // The one sought may stand inside this table, or behind the failure.
        return searchLineByLine(lock, tableLine, ahead.afterLine);
      }
      continue;  // passed over
    }

    if (ahead.state == Ahead::State::Failed) std::rethrow_exception(ahead.failure);
    // The tables passed over give their stores back.
    for (std::size_t j = 0; j < i; ++j) {
      if (m_ahead[j].state == Ahead::State::Built) m_freeStores.push_back(m_ahead[j].store);
    }
    Ahead found = std::move(ahead);
    m_ahead.erase(m_ahead.begin(), m_ahead.begin() + static_cast<std::ptrdiff_t>(i + 1));
    if (found.state == Ahead::State::Dropped) {
      // Read again, by the caller, while the worker waits.
      pauseWorker(lock);
      const std::size_t store = takeFreeStore();
      lock.unlock();
      try {
        m_original.seek(found.afterLine.offset, found.afterLine.lines);
        build(store, false, found);
        m_original.seek(m_readOnFrom.offset, m_readOnFrom.lines);
      } catch (...) {
        lock.lock();
        m_freeStores.push_back(store);
        m_ahead.clear();
        m_end = End::ReadFailed;
        m_endFailure = std::current_exception();
        resumeWorker();
        throw;
      }
      lock.lock();
      resumeWorker();
    }
    m_from = found.afterTable.offset;
    m_inUse = found.store;
    m_inUseBytes = found.bytes;
    m_changed.notify_all();
    return {&m_stores[found.store], true};
  }
}

// Searches the original line by line from `from` for the table line sought, with the worker
// stopped meanwhile. What was read ahead stays when the table is not found; when it is, the
// reading ahead starts again behind it.
ReferenceTableLoader::Table ReferenceTableLoader::searchLineByLine(
    std::unique_lock<std::mutex>& lock, const std::string& tableLine, Place from) {
  pauseWorker(lock);
  const Place readOnFrom = m_readOnFrom;
  std::optional<std::size_t> store;
  lock.unlock();
  try {
    m_original.seek(from.offset, from.lines);
    if (!readOnTo(tableLine)) {
      // Not in the original: back to where the reading ahead goes on.
      m_original.seek(readOnFrom.offset, readOnFrom.lines);
      lock.lock();
      resumeWorker();
      return missing(tableLine);
    }

    // Everything read ahead lies inside the table found or before its end.
    lock.lock();
    for (const Ahead& ahead : m_ahead) {
      if (ahead.state == Ahead::State::Built) m_freeStores.push_back(ahead.store);
    }
    m_ahead.clear();
    m_end = End::Open;
    m_endFailure = nullptr;
    store = takeFreeStore();
    lock.unlock();
    Ahead table;
    build(*store, false, table);
    lock.lock();
    m_readOnFrom = table.afterTable;
    m_from = table.afterTable.offset;
    m_inUse = *store;
    m_inUseBytes = table.bytes;
    resumeWorker();
    return {&m_stores[*store], true};
  } catch (...) {
    // The original stands nowhere known: every later request fails the same way.
    if (!lock.owns_lock()) lock.lock();
    if (store) m_freeStores.push_back(*store);
    m_ahead.clear();
    m_end = End::ReadFailed;
    m_endFailure = std::current_exception();
    resumeWorker();
    throw;
  }
}

// Gives a store that the caller held back to the worker; its memory is kept for a later
// table, unless the stores would hold more than allowed with it (checkIn).
void ReferenceTableLoader::giveBack(std::size_t store) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_inUseBytes = 0;
    m_freeStores.push_back(store);
  }
  m_changed.notify_all();
}

// A free store for the next table: the one that keeps the most memory (under the lock).
std::size_t ReferenceTableLoader::takeFreeStore() {
  if (m_freeStores.empty()) throw std::logic_error("reference table loader: no free store");
  const auto most = std::max_element(m_freeStores.begin(), m_freeStores.end(),
                                     [this](std::size_t a, std::size_t b) {
                                       return m_stores[a].bytesHeld() < m_stores[b].bytesHeld();
                                     });
  const std::size_t store = *most;
  m_freeStores.erase(most);
  return store;
}

// The memory that the stores hold besides the one being built: the caller's, those of the
// tables read ahead, and the free ones (under the lock).
std::size_t ReferenceTableLoader::heldBytes() const noexcept {
  std::size_t bytes = m_inUseBytes;
  for (const Ahead& ahead : m_ahead) {
    if (ahead.state == Ahead::State::Built) bytes += ahead.bytes;
  }
  for (const std::size_t store : m_freeStores) bytes += m_stores[store].bytesHeld();
  return bytes;
}

// The memory that all stores may hold: kStoresPerTableByte times the bytes of the largest
// table read so far, the one being read (`tableBytes` so far) included.
double ReferenceTableLoader::allowedBytes(std::uint64_t tableBytes) const noexcept {
  return kStoresPerTableByte * static_cast<double>(std::max(m_largestTable, tableBytes));
}

// On the worker, while it builds a table in m_stores[store]: stops it when the loader ends
// or the caller reads the original; lets the store grow while the stores stay within the
// memory allowed, first by freeing the memory that free stores keep, then by waiting for
// the caller to give a store back. When nothing is left to give back, the table is read
// whatever it takes.
void ReferenceTableLoader::checkIn(std::size_t store) {
  const double allowed = allowedBytes(static_cast<std::uint64_t>(m_original.tell() - m_buildStart));
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (m_stop || m_pause) throw Interrupted{};
    if (static_cast<double>(heldBytes() + m_stores[store].bytesHeld()) <= allowed) return;
    bool freed = false;
    for (const std::size_t free : m_freeStores) {
      if (m_stores[free].bytesHeld() == 0) continue;
      m_stores[free].releaseMemory();
      freed = true;
    }
    if (freed) continue;
    if (heldBytes() == 0) return;
    m_waitsForRoom = true;
    m_changed.notify_all();
    m_changed.wait(lock);
    m_waitsForRoom = false;
  }
}

// Whether the worker may read on (under the lock).
bool ReferenceTableLoader::mayReadOn() const noexcept {
  return !m_pause && m_end == End::Open && m_ahead.size() < kMostTablesAhead &&
         (m_ahead.empty() || m_ahead.back().state != Ahead::State::Failed);
}

// Stops the worker and waits until it has left the original (under the lock).
void ReferenceTableLoader::pauseWorker(std::unique_lock<std::mutex>& lock) {
  m_pause = true;
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return !m_working; });
}

// Lets the worker read on from m_readOnFrom, where the original stands (under the lock).
void ReferenceTableLoader::resumeWorker() {
  m_pause = false;
  m_changed.notify_all();
}

void ReferenceTableLoader::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || mayReadOn(); });
    if (m_stop) return;
    m_working = true;
    const std::size_t store = takeFreeStore();
    // The store keeps the memory of an earlier table for this one, unless the stores would
    // hold more than allowed with it; other free stores give theirs up first.
    if (static_cast<double>(heldBytes() + m_stores[store].bytesHeld()) > allowedBytes(0)) {
      for (const std::size_t free : m_freeStores) m_stores[free].releaseMemory();
      if (static_cast<double>(heldBytes() + m_stores[store].bytesHeld()) > allowedBytes(0)) {
        m_stores[store].releaseMemory();
      }
    }
    lock.unlock();

    End end = End::Open;
    std::exception_ptr failure;
    std::optional<Ahead> ahead;
    bool interrupted = false;
    try {
      ahead = findTableLine(end, failure);
      if (ahead) {
        try {
          build(store, true, *ahead);
        } catch (const Interrupted&) {
          throw;
        } catch (...) {
          ahead->state = Ahead::State::Failed;
          ahead->failure = std::current_exception();
        }
      }
    } catch (const Interrupted&) {
      interrupted = true;  // the caller sets the original where it wants it
    }

    lock.lock();
    if (!interrupted && ahead) {
      if (ahead->state == Ahead::State::Built) {
        m_readOnFrom = ahead->afterTable;
      } else {
        m_freeStores.push_back(store);
      }
      m_ahead.push_back(std::move(*ahead));
    } else {
      m_freeStores.push_back(store);
      if (!interrupted) {
        m_end = end;
        m_endFailure = failure;
      }
    }
    m_working = false;
    m_changed.notify_all();
  }
}

}  // namespace orvanto::geometry
