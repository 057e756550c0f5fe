#include "geometry/reference_table_loader.h"

#include <algorithm>
#include <system_error>

#include "geometry/line_kinds.h"
#include "platform/worker_thread.h"

namespace orvanto::geometry {

// The boundary lines of the table being built, read from the original. On the worker, every
// kCheckEvery lines it asks whether the loader is ending and whether the store may grow.
class GatedLines final : public BoundaryLineSource {
 public:
  static constexpr unsigned kCheckEvery = 64;

  GatedLines(platform::LineReader& original, ReferenceTableLoader* gate, std::size_t store)
      : m_lines(original), m_gate(gate), m_store(store) {}

  const BoundaryLine* next() override {
    if (m_gate != nullptr && ++m_count % kCheckEvery == 0) m_gate->waitForRoom(m_store);
    return m_lines.next();
  }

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
  const bool second =
      threads == Threads::Two || (threads == Threads::Automatic && platform::secondThreadAllowed());
  if (!second) return;
  try {
    m_worker = platform::startWorkerThread([this] { run(); });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the same work on the caller's thread
  }
  readOnAhead();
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
    if (threaded()) {
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_inUseBytes = 0;
      }
      m_changed.notify_all();
    }
    m_inUse.reset();
  }

  if (const auto missed = m_notFoundFrom.find(tableLine);
      missed != m_notFoundFrom.end() && missed->second <= m_from) {
    return {&m_empty, false};  // searched in vain from an earlier place already
  }

  if (threaded()) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_working; });
  }
  if (!m_ahead) lookAhead();
  Ahead& ahead = *m_ahead;
  if (ahead.state == Ahead::State::ReadFailed) std::rethrow_exception(ahead.failure);
  if (ahead.state == Ahead::State::EndOfFile) return missing(tableLine);

  if (ahead.tableLine == tableLine) {
    if (ahead.state == Ahead::State::BuildFailed) std::rethrow_exception(ahead.failure);
    std::size_t store = ahead.store;
    if (ahead.state == Ahead::State::Found) {
      store = 0;
      build(store, false);
    }
    m_ahead.reset();
    return handOut(store);
  }

  // The table line read ahead is not the one sought, and no line before it is: the one
  // sought may come after it, inside its table or later.
  const bool builtAhead =
      ahead.state == Ahead::State::Built || ahead.state == Ahead::State::BuildFailed;
  m_original.seek(ahead.afterLine, ahead.afterLineNumber);
  std::string_view line;
  while (m_original.readLine(line)) {
    if (line != tableLine) continue;
    const std::size_t store = builtAhead ? 1 - ahead.store : 0;
    m_ahead.reset();
    build(store, false);
    return handOut(store);
  }
  // Not in the original: back to where the reading ahead left it.
  if (ahead.state == Ahead::State::Built) {
    m_original.seek(ahead.afterTable, ahead.afterTableNumber);
  } else {
    m_original.seek(ahead.afterLine, ahead.afterLineNumber);
  }
  return missing(tableLine);
}

ReferenceTableLoader::Table ReferenceTableLoader::handOut(std::size_t store) {
  m_inUse = store;
  m_from = m_original.tell();
  if (threaded()) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_inUseBytes = m_stores[store].bytesHeld();
  }
  readOnAhead();
  return {&m_stores[store], true};
}

ReferenceTableLoader::Table ReferenceTableLoader::missing(const std::string& tableLine) {
  m_notFoundFrom[tableLine] = m_from;
  readOnAhead();
  return {&m_empty, false};
}

// Has the worker find the next table line and build its table, unless that is done.
void ReferenceTableLoader::readOnAhead() {
  if (!threaded() || (m_ahead && m_ahead->state != Ahead::State::Found)) return;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_working = true;
    m_buildInto = m_inUse ? 1 - *m_inUse : 0;
  }
  m_changed.notify_all();
}

// Reads the original on from where the last table handed out ended to the next table line
// that may be asked for, and notes it (or the end of the file, or a failure to read).
void ReferenceTableLoader::lookAhead() {
  Ahead ahead;
  try {
    std::string_view line;
    while (m_original.readLine(line)) {
      if (m_stop.load(std::memory_order_relaxed)) throw Stopped{};
      if (classifyLine(line) == LineKind::Table &&
          (m_mayBeAskedFor == nullptr || m_mayBeAskedFor(line))) {
        ahead.state = Ahead::State::Found;
        ahead.tableLine.assign(line);
        ahead.afterLine = m_original.tell();
        ahead.afterLineNumber = m_original.linesRead();
        break;
      }
    }
  } catch (const Stopped&) {
    throw;
  } catch (...) {
    ahead.state = Ahead::State::ReadFailed;
    ahead.failure = std::current_exception();
  }
  m_ahead = std::move(ahead);
}

// Loads the table whose table line the original has just read into m_stores[store]; `gated`
// on the worker, which waits while the two stores would take too much memory.
void ReferenceTableLoader::build(std::size_t store, bool gated) {
  m_buildStart = m_original.tell();
  GatedLines lines(m_original, gated ? this : nullptr, store);
  m_stores[store].load(lines, m_numbers);
  m_largestTable =
      std::max(m_largestTable, static_cast<std::uint64_t>(m_original.tell() - m_buildStart));
}

// The memory that both stores may hold while the caller holds one: kTwoStoresPerTableByte
// times the bytes of the largest table read so far, the one being read (`tableBytes` so
// far) included.
double ReferenceTableLoader::allowedBytes(std::uint64_t tableBytes) const noexcept {
  return kTwoStoresPerTableByte * static_cast<double>(std::max(m_largestTable, tableBytes));
}

void ReferenceTableLoader::waitForRoom(std::size_t store) {
  const double allowed = allowedBytes(static_cast<std::uint64_t>(m_original.tell() - m_buildStart));
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (m_stop) throw Stopped{};
    if (m_inUseBytes == 0 ||
        static_cast<double>(m_stores[store].bytesHeld() + m_inUseBytes) <= allowed) {
      return;
    }
    m_changed.wait(lock);
  }
}

void ReferenceTableLoader::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || m_working; });
    if (m_stop) return;
    lock.unlock();
    try {
      if (!m_ahead) lookAhead();
      if (m_ahead->state == Ahead::State::Found) {
        const std::size_t store = m_buildInto;
        // The store keeps the memory of an earlier table for this one, unless the two
        // stores would hold more than allowed with it.
        std::size_t inUse = 0;
        {
          const std::lock_guard<std::mutex> guard(m_mutex);
          inUse = m_inUseBytes;
        }
        if (inUse > 0 &&
            static_cast<double>(m_stores[store].bytesHeld() + inUse) > allowedBytes(0)) {
          m_stores[store].releaseMemory();
        }
        try {
          build(store, true);
          m_ahead->state = Ahead::State::Built;
          m_ahead->store = store;
          m_ahead->afterTable = m_original.tell();
          m_ahead->afterTableNumber = m_original.linesRead();
        } catch (const Stopped&) {
          throw;
        } catch (...) {
          m_ahead->state = Ahead::State::BuildFailed;
          m_ahead->store = store;
          m_ahead->failure = std::current_exception();
        }
      }
    } catch (const Stopped&) {
      return;
    }
    lock.lock();
    m_working = false;
    m_changed.notify_all();
  }
}

}  // namespace orvanto::geometry
